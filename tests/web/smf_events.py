#!/usr/bin/python3
"""Prints the channel messages of a Standard MIDI File with their times in
milliseconds, as JSON: [[ms, [status, data...]], ...]. The file is read by
mido, an independent parser.

usage: smf_events.py FILE.mid
"""
import json
import sys

import mido

events, now = [], 0.0
for message in mido.MidiFile(sys.argv[1]):
    now += message.time
    if not message.is_meta:
        events.append([round(now * 1000), message.bytes()])
print(json.dumps(events))
