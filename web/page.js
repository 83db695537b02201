// The page's script, appended to emscripten's loader of vdpdecode's library: in the page it shows the
// inputs and what the command made of them; in its worker it runs the command lines.
(function () {
    'use strict';

    // The pictures vdpdecode draws from a state; layout needs only a whole register set.
    var STATE_PICTURES = ['frame', 'plane_a', 'plane_b', 'window', 'sprites', 'tiles'];
    var PICTURE_TITLES = {
        frame: 'Frame', plane_a: 'Plane A', plane_b: 'Plane B', window: 'Window', sprites: 'Sprites',
        tiles: 'Tiles', layout: 'Video memory map'
    };
    // The name the pasted text has in the command's file system (and so in its JSON).
    var TEXT_FILE = 'pasted.txt';

    if (typeof document === 'undefined') {
        RunWorker();
        return;
    }
    window.addEventListener('DOMContentLoaded', RunPage);

    // ---- The worker: one vdpdecode command line at a time, on the in-memory file system. ----

    function RunWorker() {
        var ready = HalvexModule();
        self.onmessage = function (event) {
            var job = event.data;
            ready.then(function (module) {
                var reply;
                try {
                    reply = RunJob(module, job, function (partial) {
                        partial.id = job.id;
                        partial.partial = true;
                        self.postMessage(partial);
                    });
                } catch (error) {
                    reply = { crashed: String(error && error.message || error) };
                }
                reply.id = job.id;
                self.postMessage(reply);
            }, function (error) {
                self.postMessage({ id: job.id, crashed: 'the library did not load: ' + error });
            });
        };
    }

    function MakeFolder(fs, path) {
        try {
            fs.mkdir(path);
        } catch (error) {
            // It is there from an earlier command.
        }
    }

    function EmptyFolder(fs, path) {
        fs.readdir(path).forEach(function (name) {
            if (name !== '.' && name !== '..')
                fs.unlink(path + '/' + name);
        });
    }

    // A dropped file's own name, so that the command names it as vdpdecode would; a name the command
    // would read as standard input, or one the pasted text has, is given another.
    function StateFileName(name) {
        if (!name || name === '-' || name === '.' || name === '..' || name === TEXT_FILE || name.indexOf('/') >= 0)
            return 'state';
        return name;
    }

    // The command words of the inputs, as on the command line: the state, then the pasted text.
    function InputArguments(job) {
        var args = [];
        if (job.state)
            args.push('--state', StateFileName(job.stateName));
        if (job.text.trim() !== '') {
            if (job.kind === 'source') {
                args.push('--source', TEXT_FILE);
            } else {
                args.push('--' + job.kind);
                args.push.apply(args, job.text.split(/\s+/).filter(function (word) { return word !== ''; }));
            }
        }
        return args;
    }

    function RunCommand(module, args) {
        var fs = module.FS;
        fs.writeFile('/cmd/args', args.map(function (word) { return word + '\0'; }).join(''));
        var status = module._HalvexRunCommand();
        return {
            status: status,
            out: fs.readFile('/cmd/stdout', { encoding: 'utf8' }),
            err: fs.readFile('/cmd/stderr', { encoding: 'utf8' })
        };
    }

    // Runs what a job asks; the frame, which a state's reader looks at first, is posted on its own as
    // soon as it is drawn (through `post`), the rest when all is done.
    function RunJob(module, job, post) {
        var fs = module.FS;
        MakeFolder(fs, '/cmd');
        MakeFolder(fs, '/in');
        MakeFolder(fs, '/out');
        EmptyFolder(fs, '/in');
        EmptyFolder(fs, '/out');
        fs.chdir('/in');
        if (job.state)
            fs.writeFile('/in/' + StateFileName(job.stateName), new Uint8Array(job.state));
        fs.writeFile('/in/' + TEXT_FILE, job.text);
        var inputs = InputArguments(job);
        if (job.emit)
            return { emitted: RunCommand(module, inputs.concat(['--emit', job.emit])) };

        var reply = { inputs: inputs, pictures: {} };
        reply.json = RunCommand(module, ['--json', '--check'].concat(inputs));
        // Bad input: its one line says it all, as on the command line.
        if (inputs.length === 0 || reply.json.status === 2)
            return reply;
        var renderArgs = function (names) {
            var args = inputs.slice();
            names.forEach(function (name) { args.push('--render', name, '/out/' + name + '.png'); });
            return args;
        };
        reply.renderErrors = [];
        if (job.state) {
            var frame = RunCommand(module, renderArgs(['frame']));
            if (frame.status !== 0) {
                reply.renderErrors.push({ picture: 'frame', err: frame.err });
            } else {
                reply.renderNotes = frame.err;
                post({ pictures: { frame: fs.readFile('/out/frame.png') } });
            }
        }
        if (job.state) {
            reply.memory = RunCommand(module, inputs.concat(['--json', '--sprites', '--palette']));
            reply.scroll = RunCommand(module, inputs.concat(['--scroll']));
        }
        // The other pictures in one command; where one cannot be drawn, each alone, so that the others
        // show.
        var wanted = (job.state ? STATE_PICTURES.slice(1) : []).concat(['layout']);
        var rendered = RunCommand(module, renderArgs(wanted));
        if (rendered.status !== 0) {
            wanted.forEach(function (name) {
                var alone = RunCommand(module, renderArgs([name]));
                if (alone.status !== 0)
                    reply.renderErrors.push({ picture: name, err: alone.err });
            });
        } else if (!job.state) {
            reply.renderNotes = rendered.err;
        }
        ['frame'].concat(wanted).forEach(function (name) {
            try {
                reply.pictures[name] = fs.readFile('/out/' + name + '.png');
            } catch (error) {
                // Not drawn: its message is in renderErrors.
            }
        });
        return reply;
    }

    // ---- The page. ----

    var worker = null;
    var nextJob = 1;
    var pending = {};
    var lastReply = null;
    var stateFile = null; // { name, bytes }
    var marks = {};

    function StartWorker() {
        worker = new Worker(document.currentScript ? document.currentScript.src : ScriptAddress());
        worker.onmessage = function (event) {
            var done = pending[event.data.id];
            if (done && event.data.partial) {
                ShowPictures(event.data.pictures, ['frame']);
                return;
            }
            delete pending[event.data.id];
            if (done)
                done.resolve(event.data);
        };
    }

    function ScriptAddress() {
        var scripts = document.getElementsByTagName('script');
        for (var i = 0; i < scripts.length; ++i)
            if (/halvex\.js(\?|$)/.test(scripts[i].src))
                return scripts[i].src;
        return 'halvex.js';
    }

    // Sends one job; a command that takes too long (it should not: the readers bound their work) ends
    // the worker, so that the page never hangs.
    function Ask(job) {
        job.id = nextJob++;
        return new Promise(function (resolve) {
            var timer = setTimeout(function () {
                delete pending[job.id];
                worker.terminate();
                StartWorker();
                resolve({ id: job.id, crashed: 'the command took longer than 30 seconds and was stopped' });
            }, 30000);
            pending[job.id] = {
                resolve: function (reply) {
                    clearTimeout(timer);
                    // A library that stopped (out of memory, say) takes no further command: start anew.
                    if (reply.crashed) {
                        worker.terminate();
                        StartWorker();
                    }
                    resolve(reply);
                }
            };
            worker.postMessage(job, job.state ? [job.state] : []);
        });
    }

    function Element(tag, attributes, text) {
        var element = document.createElement(tag);
        Object.keys(attributes || {}).forEach(function (key) { element.setAttribute(key, attributes[key]); });
        if (text !== undefined)
            element.textContent = text;
        return element;
    }

    function Clear(id) {
        var element = document.getElementById(id);
        element.textContent = '';
        return element;
    }

    // The display mode in the words of vdpdecode --layout's "Display:" line, from the JSON's mode.
function ModeLine(mode) {
    if (!mode)
        return 'R01 not set: the display mode is not known';
    var onOff = function (on) { return on ? 'on' : 'off'; };
    var display = 'display ' + onOff(mode.display);
    if (mode.mode !== 5)
        return 'Mode ' + mode.mode + ', ' + display;
    var width = mode.width === null ? 'R0C not set'
        : 'H' + mode.width + ', interlace ' + mode.interlace + ', shadow/highlight ' + onOff(mode.shadow_highlight);
    var scroll = mode.hscroll === null ? 'R0B not set'
        : 'external interrupt ' + onOff(mode.external_interrupt) + ', vscroll ' + mode.vscroll + ', hscroll ' +
          mode.hscroll;
    return ['Mode 5', width, 'V' + mode.height, display, scroll].join(', ');
}

function Hex(value, digits) {
        var text = value.toString(16).toUpperCase();
        while (text.length < digits)
            text = '0' + text;
        return '$' + text;
    }

    // The commands' standard error, a paragraph a line; a note two commands both give is shown once.
    function ShowMessages(texts) {
        var messages = Clear('messages');
        var shown = {};
        texts.filter(function (text) { return text; }).forEach(function (text) {
            text.replace(/\n$/, '').split('\n').forEach(function (line) {
                if (shown[line])
                    return;
                shown[line] = true;
                messages.appendChild(Element('p', {}, line));
            });
        });
    }

    function TextAddress(text, type) {
        return URL.createObjectURL(new Blob([text], { type: type }));
    }

    function SetDownload(id, href, name) {
        var link = document.getElementById(id);
        if (link.href && link.href.indexOf('blob:') === 0)
            URL.revokeObjectURL(link.href);
        if (href) {
            link.href = href;
            link.download = name;
            link.removeAttribute('aria-disabled');
        } else {
            link.removeAttribute('href');
            link.setAttribute('aria-disabled', 'true');
        }
    }

    function Decode() {
        marks.start = performance.now();
        marks.frame = null;
        var job = {
            text: document.getElementById('source').value,
            kind: document.getElementById('kind').value,
            state: stateFile ? stateFile.bytes.slice(0) : null,
            stateName: stateFile ? stateFile.name : null
        };
        document.body.setAttribute('data-busy', 'true');
        return Ask(job).then(function (reply) {
            lastReply = reply;
            return Show(reply);
        }).then(function () {
            marks.drawn = performance.now();
            document.body.setAttribute('data-busy', 'false');
            document.body.setAttribute('data-decoded', String(nextJob - 1));
        });
    }

    function Show(reply) {
        if (reply.crashed) {
            ShowMessages(['vdpdecode stopped: ' + reply.crashed]);
            SetDownload('json', null);
            return Promise.resolve();
        }
        var result = reply.json;
        SetDownload('json', reply.inputs.length ? 'data:application/json;charset=utf-8,' + encodeURIComponent(result.out) : null,
            'vdpdecode.json');
        var messages = [result.err];
        if (reply.renderNotes)
            messages.push(reply.renderNotes);
        (reply.renderErrors || []).forEach(function (failure) {
            messages.push(PICTURE_TITLES[failure.picture] + ': ' + failure.err);
        });
        if (reply.memory && reply.memory.status !== 0 && reply.memory.err !== result.err)
            messages.push(reply.memory.err);
        ShowMessages(messages);
        var document_ = null;
        try {
            document_ = result.out ? JSON.parse(result.out) : null;
        } catch (error) {
            document_ = null;
        }
        ShowRegisters(document_);
        ShowFindings(document_);
        var memory = null;
        if (reply.memory && reply.memory.status !== 2 && reply.memory.out)
            memory = JSON.parse(reply.memory.out);
        ShowPalette(memory && memory.palette);
        ShowSprites(memory && memory.sprites);
        ShowScroll(reply.scroll && reply.scroll.status === 0 ? reply.scroll.out : '');
        return ShowPictures(reply.pictures);
    }

    function ShowRegisters(result) {
        var body = Clear('registers');
        Clear('bits');
        Clear('mode');
        if (!result)
            return;
        (result.registers || []).forEach(function (reg) {
            var row = Element('tr');
            var button = Element('button', { type: 'button', 'class': 'register', 'data-register': String(reg.number) },
                Hex(reg.number, 2));
            button.addEventListener('click', function () { ShowBits(reg); });
            var first = Element('th', { scope: 'row' });
            first.appendChild(button);
            row.appendChild(first);
            row.appendChild(Element('td', {}, reg.label));
            row.appendChild(Element('td', { 'class': 'value' }, ValueText(reg)));
            // A register not set, or with no single value, has no description.
            row.appendChild(Element('td', { 'class': 'description' }, reg.description || ''));
            body.appendChild(row);
        });
        document.getElementById('mode').textContent = ModeLine(result.mode);
        var tables = Clear('tables');
        if (result.layout) {
            result.layout.tables.forEach(function (table) {
                var row = Element('tr');
                row.appendChild(Element('th', { scope: 'row' }, table.name));
                row.appendChild(Element('td', {}, Hex(table.start, 4)));
                row.appendChild(Element('td', {}, Hex(table.end, 4)));
                row.appendChild(Element('td', {}, String(table.size)));
                tables.appendChild(row);
            });
        }
    }

    // A register's value as vdpdecode writes it: "$74", "not set", or for one with no single value what
    // it may hold and why, "$74 or $7C: the branch at line 41 on ($A10001)".
    function ValueText(reg) {
        if (!reg.set)
            return 'not set';
        if (reg.value !== null)
            return Hex(reg.value, 2);
        var at = function (where) { return where.line ? ' at line ' + where.line : ''; };
        if (reg.unknown)
            return 'unknown: the write' + at(reg.unknown) + (reg.unknown.on ? ' of ' + reg.unknown.on : '');
        var values = (reg.alternatives || []).map(function (choice) {
            return choice.value === null ? 'unwritten' : Hex(choice.value, 2);
        });
        var last = values.pop();
        var branch = reg.branch || {};
        return (values.length ? values.join(', ') + ' or ' : '') + last + ': the branch' + at(branch) +
            (branch.on ? ' on ' + branch.on : '');
    }

    // One register's bits, high bit first, with the value's description.
    function ShowBits(reg) {
        var bits = Clear('bits');
        bits.appendChild(Element('h3', {}, 'Register ' + Hex(reg.number, 2) + ': ' + reg.label));
        if (!reg.set) {
            bits.appendChild(Element('p', {}, 'Not set by these inputs.'));
            return;
        }
        if (reg.value === null) {
            bits.appendChild(Element('p', {}, 'No single value: ' + ValueText(reg)));
            return;
        }
        var table = Element('table');
        var head = Element('tr');
        var values = Element('tr');
        for (var bit = 7; bit >= 0; --bit) {
            head.appendChild(Element('th', { scope: 'col' }, 'bit ' + bit));
            values.appendChild(Element('td', { 'class': 'bit' }, String(reg.value >> bit & 1)));
        }
        table.appendChild(head);
        table.appendChild(values);
        bits.appendChild(table);
        bits.appendChild(Element('p', {}, Hex(reg.value, 2) + (reg.description ? ': ' + reg.description : '')));
        bits.focus();
    }

    function ShowFindings(result) {
        var list = Clear('findings');
        if (!result)
            return;
        (result.findings || []).forEach(function (finding) {
            list.appendChild(Element('li', { 'class': finding.level }, finding.level + ': ' + finding.message));
        });
        if (result.findings && result.findings.length === 0)
            list.appendChild(Element('li', {}, 'Nothing found.'));
    }

    function ShowPalette(palette) {
        var swatches = Clear('palette');
        if (!palette)
            return;
        var entries = Array.isArray(palette) ? palette : (palette.colours || palette.colors || []);
        entries.forEach(function (entry, index) {
            var rgb = entry.rgb || entry.RGB;
            var colour = typeof rgb === 'string' ? rgb : Array.isArray(rgb) ? 'rgb(' + rgb.join(',') + ')' : '';
            var swatch = Element('span', { 'class': 'swatch', role: 'img', 'data-index': String(index),
                'aria-label': 'Colour ' + index + ' ' + colour, title: index + ': ' + colour, 'data-rgb': colour });
            swatch.style.background = colour;
            swatches.appendChild(swatch);
        });
    }

    function ShowSprites(sprites) {
        var chain = Clear('sprite-table');
        var lines = Clear('sprite-lines');
        if (!sprites)
            return;
        sprites.chain.forEach(function (s) {
            var row = Element('tr');
            [s.entry, s.link, s.x, s.y, s.width + '×' + s.height, s.tile, s.palette, s.priority, s.hflip, s.vflip]
                .forEach(function (value) { row.appendChild(Element('td', {}, String(value))); });
            chain.appendChild(row);
        });
        sprites.lines.forEach(function (l) {
            var row = Element('tr');
            [l.from === l.to ? String(l.from) : l.from + '–' + l.to, l.dropped.join(' '), l.cut.join(' '),
                l.masked.join(' ')].forEach(function (value) { row.appendChild(Element('td', {}, value)); });
            lines.appendChild(row);
        });
    }

    // The scroll values as vdpdecode --scroll prints them: runs of equal values on one line.
    function ShowScroll(text) {
        Clear('scroll').textContent = text;
    }

    // Draws the pictures named (all unless `names` is given) at their own size, scaled by CSS.
    function ShowPictures(pictures, names) {
        var scale = document.getElementById('scale').value;
        var drawn = [];
        (names || Object.keys(PICTURE_TITLES)).forEach(function (name) {
            var canvas = document.getElementById(name);
            var figure = canvas.parentNode;
            var bytes = pictures && pictures[name];
            SetDownload('png-' + name, bytes ? URL.createObjectURL(new Blob([bytes], { type: 'image/png' })) : null,
                name + '.png');
            if (!bytes) {
                figure.hidden = true;
                canvas.width = 0;
                canvas.height = 0;
                return;
            }
            drawn.push(createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                { colorSpaceConversion: 'none', premultiplyAlpha: 'none' }).then(function (bitmap) {
                canvas.width = bitmap.width;
                canvas.height = bitmap.height;
                canvas.style.width = bitmap.width * scale + 'px';
                var context = canvas.getContext('2d');
                context.clearRect(0, 0, bitmap.width, bitmap.height);
                context.drawImage(bitmap, 0, 0);
                figure.hidden = false;
                if (name === 'frame' && marks.frame === null)
                    marks.frame = performance.now();
            }));
        });
        return Promise.all(drawn);
    }

    function Emit(form) {
        var job = {
            text: document.getElementById('source').value,
            kind: document.getElementById('kind').value,
            state: stateFile ? stateFile.bytes.slice(0) : null,
            stateName: stateFile ? stateFile.name : null,
            emit: form
        };
        Ask(job).then(function (reply) {
            if (reply.crashed) {
                ShowMessages(['vdpdecode stopped: ' + reply.crashed]);
                return;
            }
            var result = reply.emitted;
            if (result.status === 2) {
                ShowMessages([result.err]);
                return;
            }
            var link = document.getElementById('emit-link');
            SetDownload('emit-link', TextAddress(result.out, 'text/plain'), 'registers.' +
                { asm: 'asm', gas: 's', c: 'c', table: 'txt' }[form]);
            link.textContent = 'Download the ' + form + ' form';
            link.hidden = false;
            link.focus();
        });
    }

    function ReadState(file) {
        marks.dropped = performance.now();
        if (!file)
            return;
        file.arrayBuffer().then(function (bytes) {
            stateFile = { name: file.name, bytes: bytes };
            document.getElementById('state-name').textContent = file.name + ' (' + bytes.byteLength + ' bytes)';
            return Decode();
        }, function (error) {
            stateFile = null;
            ShowMessages(['vdpdecode: cannot read \'' + file.name + '\': ' + error.message]);
        });
    }

    function RunPage() {
        StartWorker();
        var input = document.getElementById('state');
        input.addEventListener('change', function () { ReadState(input.files[0]); });
        var zone = document.getElementById('drop');
        zone.addEventListener('dragover', function (event) {
            event.preventDefault();
            zone.classList.add('over');
        });
        zone.addEventListener('dragleave', function () { zone.classList.remove('over'); });
        zone.addEventListener('drop', function (event) {
            event.preventDefault();
            zone.classList.remove('over');
            if (event.dataTransfer.files.length)
                ReadState(event.dataTransfer.files[0]);
        });
        zone.addEventListener('keydown', function (event) {
            if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                input.click();
            }
        });
        zone.addEventListener('click', function () { input.click(); });
        document.getElementById('clear-state').addEventListener('click', function () {
            stateFile = null;
            input.value = '';
            document.getElementById('state-name').textContent = 'none';
            Decode();
        });
        var timer = null;
        var source = document.getElementById('source');
        source.addEventListener('input', function () {
            clearTimeout(timer);
            timer = setTimeout(Decode, 300);
        });
        document.getElementById('kind').addEventListener('change', Decode);
        document.getElementById('decode').addEventListener('click', Decode);
        document.getElementById('scale').addEventListener('change', function () {
            if (lastReply)
                ShowPictures(lastReply.pictures);
        });
        Array.prototype.forEach.call(document.querySelectorAll('button[data-emit]'), function (button) {
            button.addEventListener('click', function () { Emit(button.getAttribute('data-emit')); });
        });
        window.halvexMarks = marks;
    }
})();
