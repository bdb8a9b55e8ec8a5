// Files a user gives the page: chosen with the Picture button or dropped
// anywhere on it, each is written into the interpreter's folder under its
// own name, so that a program opens it as vLoadImage("NAME") does.
export function acceptFiles(input, page, module, note) {
  const put = async (files) => {
    const fs = module() && module().FS;
    if (!fs) return;
    for (const file of files) {
      const name = file.name.replace(/[/\\]/g, '_');
      fs.writeFile('/' + name, new Uint8Array(await file.arrayBuffer()));
      note(`${name} is now a file here: vLoadImage("${name}") loads it.`);
    }
  };
  input.addEventListener('change', () => put(input.files));
  page.addEventListener('dragover', (e) => e.preventDefault());
  page.addEventListener('drop', (e) => {
    e.preventDefault();
    put(e.dataTransfer.files);
  });
}
