// The page's MIDI output: each message comes with its time on the player's
// planned timeline (milliseconds) and is played then, on the synthesizer
// (FluidSynth built for the web, in an AudioWorklet, with the General MIDI
// soundfont) or on a Web MIDI output where the browser offers one. The
// first message sets where the timeline stands against the clock; a message
// that would be late (the program paused between runs of its player) moves
// it on.

const Lead = 60; // ms between a message's arrival and its sound, for jitter

export class Sound {
  constructor(select) {
    this.select = select;
    this.log = [];        // [planned ms, message] of every message, for tests
    this.context = null;  // the AudioContext, made at the first gesture
    this.synth = null;    // ready synthesizer and its sequencer
    this.sequencer = null;
    this.midi = null;     // MIDIAccess, when the browser offers it
    this.offset = null;   // clock ms at planned time 0
    select.addEventListener('change', () => {
      this.offset = null;
      this.start();
    });
    // Asking for MIDI access may ask the user: only when they open the menu.
    select.addEventListener('pointerdown', () => this.offerMidiOutputs(), {once: true});
    select.addEventListener('focus', () => this.offerMidiOutputs(), {once: true});
  }

  // Audio may start only after a user gesture: called on every one.
  start() {
    if (this.select.value !== 'synth') return;
    if (!this.context) {
      this.context = new AudioContext();
      this.loading = this.loadSynth().catch((e) => {
        this.failed = 'the synthesizer could not start: ' + e;
      });
    }
    if (this.context.state === 'suspended') this.context.resume();
  }

  async loadSynth() {
    const audio = this.context.audioWorklet;
    await audio.addModule('libfluidsynth-2.4.6.js');
    await audio.addModule('js-synthesizer.worklet.min.js');
    const synth = new JSSynth.AudioWorkletNodeSynthesizer();
    synth.init(this.context.sampleRate);
    synth.createAudioNode(this.context).connect(this.context.destination);
    const font = await fetch('default-GM.sf2');
    await synth.loadSFont(await font.arrayBuffer());
    const sequencer = await synth.createSequencer();
    await sequencer.registerSynthesizer(synth);
    this.synth = synth;
    this.sequencer = sequencer;
  }

  async offerMidiOutputs() {
    if (!navigator.requestMIDIAccess || this.midi) return;
    try {
      this.midi = await navigator.requestMIDIAccess();
    } catch {
      return; // refused: the synthesizer plays
    }
    const refresh = () => {
      for (const option of [...this.select.options])
        if (option.value !== 'synth') option.remove();
      for (const output of this.midi.outputs.values()) {
        const option = new Option('MIDI: ' + output.name, output.id);
        this.select.append(option);
      }
    };
    this.midi.addEventListener('statechange', refresh);
    refresh();
  }

  // The clock time of a planned time, on clock now.
  at(planned, now) {
    if (this.offset === null || this.offset + planned < now) this.offset = now + Lead - planned;
    return this.offset + planned;
  }

  send(msg, planned) {
    this.log.push([planned, msg]);
    const bytes = [msg & 0xff, (msg >> 8) & 0x7f, (msg >> 16) & 0x7f];
    if ((msg & 0xe0) === 0xc0) bytes.pop(); // program change, channel pressure
    const output = this.midi && this.midi.outputs.get(this.select.value);
    if (output) {
      output.send(bytes, this.at(planned, performance.now()));
      return;
    }
    if (!this.sequencer) return; // no sound yet, or none: the timing is kept
    const now = performance.now();
    const event = synthEvent(bytes);
    if (event) this.sequencer.sendEventAt(event, this.at(planned, now) - now, false);
  }

  // Every note off at planned time ms.
  reset(planned) {
    const output = this.midi && this.midi.outputs.get(this.select.value);
    const now = performance.now();
    for (let channel = 0; channel < 16; channel++) {
      if (output) output.send([0xb0 | channel, 123, 0], this.at(planned, now));
      else if (this.sequencer)
        this.sequencer.sendEventAt({type: 'allnotesoff', channel}, this.at(planned, now) - now, false);
    }
  }

  // A new session starts its timeline afresh.
  restart() {
    this.offset = null;
    this.log = [];
  }
}

// A channel message as the sequencer's event.
function synthEvent([status, a, b]) {
  const channel = status & 0x0f;
  switch (status & 0xf0) {
    case 0x80: return {type: 'noteoff', channel, key: a};
    case 0x90: return b ? {type: 'noteon', channel, key: a, vel: b} : {type: 'noteoff', channel, key: a};
    case 0xa0: return {type: 'keypressure', channel, key: a, value: b};
    case 0xb0: return {type: 'controlchange', channel, control: a, value: b};
    case 0xc0: return {type: 'programchange', channel, preset: a};
    case 0xd0: return {type: 'channelpressure', channel, value: a};
    case 0xe0: return {type: 'pitchbend', channel, value: a | (b << 7)};
  }
  return null;
}
