#!/usr/bin/python3
# Drives the built page in headless Chromium and checks it against the built vdpdecode: the same JSON,
# registers and findings for pasted sources, the same frame pixels, sprites and palette for dropped
# emulator states, and vdpdecode's own message for a broken state.
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

OPTIONS = None
TEXT_FILE = 'pasted.txt'  # the name the page gives pasted text


def ReadPng(path):
    """The RGBA pixels of a PNG (colour-mapped at any depth, or 8-bit RGB or RGBA), read with zlib alone."""
    with open(path, 'rb') as file:
        data = file.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ' is not a PNG file')
    position = 8
    idat = b''
    palette = b''
    alpha = b''
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], 'big')
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b'IHDR':
            width = int.from_bytes(body[0:4], 'big')
            height = int.from_bytes(body[4:8], 'big')
            depth, colour, _, _, interlace = body[8:13]
            if interlace != 0 or colour not in (2, 3, 6) or (depth != 8 and colour != 3):
                raise ValueError(path + ': a PNG form this reader does not take')
        elif kind == b'PLTE':
            palette = body
        elif kind == b'tRNS':
            alpha = body
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    # Bytes a pixel (at least one, for the filters) and bytes a row.
    channels = {2: 3, 3: 1, 6: 4}[colour]
    stride = (width * channels * depth + 7) // 8
    rows = []
    previous = bytearray(stride)
    offset = 0
    for _ in range(height):
        kind = raw[offset]
        line = bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 255
            elif kind != 0:
                raise ValueError(path + ': unknown row filter %d' % kind)
        rows.append(bytes(line))
        previous = line
    pixels = bytearray()
    for line in rows:
        if colour == 6:
            pixels += line
        elif colour == 2:
            for i in range(0, stride, 3):
                pixels += line[i:i + 3] + b'\xff'
        else:
            perByte = 8 // depth
            for x in range(width):
                index = line[x // perByte] >> (8 - depth * (x % perByte + 1)) & ((1 << depth) - 1)
                pixels += palette[index * 3:index * 3 + 3] + bytes([alpha[index] if index < len(alpha) else 255])
    return width, height, bytes(pixels)


def ValueText(register):
    """A register's value as vdpdecode's text writes it, from its JSON entry: "$74", "not set", or what a
    register with no single value may hold and why ("$74 or $7C: the branch at line 41 on ($A10001)")."""
    if not register['set']:
        return 'not set'
    if register['value'] is not None:
        return '$%02X' % register['value']

    def At(where):
        return ' at line %d' % where['line'] if where.get('line') else ''

    if 'unknown' in register:
        unknown = register['unknown']
        return 'unknown: the write' + At(unknown) + (' of ' + unknown['on'] if unknown['on'] else '')
    values = ['unwritten' if c['value'] is None else '$%02X' % c['value'] for c in register['alternatives']]
    text = ', '.join(values[:-1]) + ' or ' + values[-1] if len(values) > 1 else values[0]
    branch = register['branch']
    return text + ': the branch' + At(branch) + (' on ' + branch['on'] if branch['on'] else '')


def RunVdpdecode(args, folder):
    return subprocess.run([OPTIONS.vdpdecode] + args, cwd=folder, capture_output=True, text=True, timeout=120)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    # A page left for the next case drops its requests half-way: nothing to report.
    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        page = OPTIONS.page
        if not os.path.isfile(os.path.join(page, 'index.html')) or not os.path.isfile(os.path.join(page, 'halvex.wasm')):
            raise AssertionError('the page is not built in ' + page + ': run scripts/web --build')
        handler = functools.partial(QuietHandler, directory=page)
        cls.server = QuietServer(('127.0.0.1', 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.address = 'http://127.0.0.1:%d/' % cls.server.server_address[1]
        cls.profile = tempfile.mkdtemp(prefix='halvex-web-')
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                         '--user-data-dir=' + os.path.join(cls.profile, 'profile')):
            options.add_argument(argument)
        cls.driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        cls.driver.set_script_timeout(60)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def setUp(self):
        self.driver.get(self.address)
        self.folder = tempfile.mkdtemp(prefix='halvex-web-case-')

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def Decoded(self):
        return int(self.driver.find_element(By.TAG_NAME, 'body').get_attribute('data-decoded') or 0)

    def WaitForDecode(self, before):
        WebDriverWait(self.driver, 60).until(
            lambda driver: self.Decoded() > before and
            driver.find_element(By.TAG_NAME, 'body').get_attribute('data-busy') == 'false')

    def Paste(self, text, kind='source'):
        before = self.Decoded()
        self.driver.execute_script(
            "document.getElementById('kind').value = arguments[1];"
            "document.getElementById('source').value = arguments[0];"
            "document.getElementById('decode').click();", text, kind)
        self.WaitForDecode(before)

    def Drop(self, path):
        before = self.Decoded()
        self.driver.find_element(By.ID, 'state').send_keys(path)
        self.WaitForDecode(before)

    def JsonLinkText(self):
        href = self.driver.find_element(By.ID, 'json').get_attribute('href')
        self.assertTrue(href and href.startswith('data:application/json;charset=utf-8,'), href)
        return urllib.parse.unquote(href.split(',', 1)[1])

    def Messages(self):
        return self.driver.find_element(By.ID, 'messages').text

    def CheckRegistersAndFindings(self, expected):
        document = json.loads(expected)
        rows = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#registers tr')).map("
            "r => Array.from(r.children).map(c => c.textContent));")
        wanted = [['$%02X' % r['number'], r['label'], ValueText(r), r['description'] or '']
                  for r in document['registers']]
        self.assertEqual(rows, wanted)
        findings = [item.text for item in self.driver.find_elements(By.CSS_SELECTOR, '#findings li')]
        wantedFindings = [f['level'] + ': ' + f['message'] for f in document['findings']] or ['Nothing found.']
        self.assertEqual(findings, wantedFindings)

    def CheckModeLine(self, inputs, folder):
        """The mode shown is vdpdecode --layout's "Display:" line, word for word."""
        layout = RunVdpdecode(['--layout'] + inputs, folder)
        wanted = [line[len('Display: '):] for line in layout.stdout.splitlines() if line.startswith('Display: ')]
        self.assertEqual(len(wanted), 1, layout.stdout + layout.stderr)
        self.assertEqual(self.driver.find_element(By.ID, 'mode').text, wanted[0])

    def CanvasPixels(self, name):
        return self.driver.execute_script(
            "const c = document.getElementById(arguments[0]);"
            "if (!c.width) return [0, 0, ''];"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "let s = ''; for (let i = 0; i < d.length; i += 8192)"
            " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
            "return [c.width, c.height, btoa(s)];", name)

    def CheckPictures(self, inputs, names):
        args = list(inputs)
        for name in names:
            args += ['--render', name, os.path.join(self.folder, name + '.png')]
        rendered = RunVdpdecode(args, self.folder)
        self.assertEqual(rendered.returncode, 0, rendered.stderr)
        for name in names:
            with self.subTest(picture=name):
                width, height, pixels = ReadPng(os.path.join(self.folder, name + '.png'))
                canvas = self.CanvasPixels(name)
                self.assertEqual((canvas[0], canvas[1]), (width, height))
                self.assertTrue(base64.b64decode(canvas[2]) == pixels, 'the %s canvas differs from vdpdecode' % name)

    def test_pasted_sources_match_vdpdecode(self):
        folder = os.path.join(OPTIONS.fixtures, 'source')
        names = sorted(name for name in os.listdir(folder)
                       if not name.endswith('.words') and os.path.isfile(os.path.join(folder, name)))
        self.assertTrue(names)
        for name in names:
            with self.subTest(source=name):
                with open(os.path.join(folder, name), encoding='utf-8') as file:
                    text = file.read()
                with open(os.path.join(self.folder, TEXT_FILE), 'w', encoding='utf-8') as file:
                    file.write(text)
                expected = RunVdpdecode(['--json', '--check', '--source', TEXT_FILE], self.folder)
                self.assertIn(expected.returncode, (0, 1), expected.stderr)
                self.Paste(text)
                self.assertEqual(self.JsonLinkText(), expected.stdout)
                self.CheckRegistersAndFindings(expected.stdout)
                self.CheckModeLine(['--source', TEXT_FILE], self.folder)
                if RunVdpdecode(['--source', TEXT_FILE, '--render', 'layout', os.devnull], self.folder).returncode == 0:
                    self.CheckPictures(['--source', TEXT_FILE], ['layout'])
                else:
                    self.assertEqual(self.CanvasPixels('layout')[0], 0)

    def test_command_words_match_vdpdecode(self):
        words = '$8004 $8174 $8230 $8C81 $9001'
        expected = RunVdpdecode(['--json', '--check', '--writes'] + words.split(), self.folder)
        self.Paste(words, 'writes')
        self.assertEqual(self.JsonLinkText(), expected.stdout)
        self.CheckRegistersAndFindings(expected.stdout)
        self.CheckModeLine(['--writes'] + words.split(), self.folder)

    def test_emitted_forms_match_vdpdecode(self):
        with open(os.path.join(OPTIONS.fixtures, 'source', 'motorola.asm'), encoding='utf-8') as file:
            text = file.read()
        with open(os.path.join(self.folder, TEXT_FILE), 'w', encoding='utf-8') as file:
            file.write(text)
        self.Paste(text)
        for form in ('asm', 'gas', 'c', 'table'):
            with self.subTest(form=form):
                expected = RunVdpdecode(['--source', TEXT_FILE, '--emit', form], self.folder)
                self.assertEqual(expected.returncode, 0, expected.stderr)
                self.driver.execute_script("document.getElementById('emit-link').removeAttribute('href');")
                self.driver.find_element(By.CSS_SELECTOR, 'button[data-emit="%s"]' % form).click()
                WebDriverWait(self.driver, 60).until(
                    lambda driver: driver.find_element(By.ID, 'emit-link').get_attribute('href'))
                emitted = self.driver.execute_async_script(
                    "const done = arguments[0];"
                    "fetch(document.getElementById('emit-link').href).then(r => r.text()).then(done);")
                self.assertEqual(emitted, expected.stdout)

    def test_every_picture_of_a_state_is_vdpdecode_render(self):
        path = os.path.join(OPTIONS.fixtures, 'render', 'blastem-scene.state')
        self.Drop(path)
        self.CheckPictures(['--state', path], ['frame', 'plane_a', 'plane_b', 'window', 'sprites', 'tiles', 'layout'])

    def test_register_shows_its_bits_and_pictures_scale_by_css(self):
        self.Drop(os.path.join(OPTIONS.fixtures, 'states', 'blastem-testrom.state'))
        document = json.loads(self.JsonLinkText())
        for reg in [r for r in document['registers'] if r['set']][:4]:
            with self.subTest(register=reg['number']):
                self.driver.find_element(By.CSS_SELECTOR, 'button[data-register="%d"]' % reg['number']).click()
                bits = [cell.text for cell in self.driver.find_elements(By.CSS_SELECTOR, '#bits td.bit')]
                self.assertEqual(bits, [str(reg['value'] >> bit & 1) for bit in range(7, -1, -1)])
        frame = self.driver.find_element(By.ID, 'frame')
        width = int(frame.get_attribute('width'))
        for scale in ('1', '3'):
            with self.subTest(scale=scale):
                self.driver.execute_script(
                    "const s = document.getElementById('scale'); s.value = arguments[0];"
                    "s.dispatchEvent(new Event('change'));", scale)
                WebDriverWait(self.driver, 10).until(
                    lambda driver: frame.value_of_css_property('width') == '%dpx' % (width * int(scale)))
                self.assertEqual(int(frame.get_attribute('width')), width)

    def States(self):
        states = []
        for sub in ('states', 'render'):
            folder = os.path.join(OPTIONS.fixtures, sub)
            for name in sorted(os.listdir(folder)):
                if not name.endswith(('.md', '.png')):
                    states.append((folder, name))
        self.assertTrue(states)
        return states

    def test_dropped_states_match_vdpdecode(self):
        for folder, name in self.States():
            with self.subTest(state=name):
                self.driver.get(self.address)
                self.Drop(os.path.join(folder, name))
                expected = RunVdpdecode(['--json', '--check', '--state', name], folder)
                self.assertEqual(self.JsonLinkText(), expected.stdout)
                self.CheckRegistersAndFindings(expected.stdout)
                self.CheckModeLine(['--state', name], folder)

                picture = os.path.join(self.folder, 'frame.png')
                rendered = RunVdpdecode(['--state', os.path.join(folder, name), '--render', 'frame', picture],
                                        self.folder)
                self.assertEqual(rendered.returncode, 0, rendered.stderr)
                notes = []
                for line in (expected.stderr + rendered.stderr).splitlines():
                    if line not in notes:
                        notes.append(line)
                self.assertEqual(self.Messages(), '\n'.join(notes))
                width, height, pixels = ReadPng(picture)
                canvas = self.driver.execute_script(
                    "const c = document.getElementById('frame');"
                    "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                    "let s = ''; for (let i = 0; i < d.length; i += 8192)"
                    " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
                    "return [c.width, c.height, btoa(s)];")
                self.assertEqual((canvas[0], canvas[1]), (width, height))
                self.assertTrue(canvas[2] and base64.b64decode(canvas[2]) == pixels,
                                'the frame canvas differs from vdpdecode --render frame')

                scroll = RunVdpdecode(['--state', name, '--scroll'], folder)
                self.assertEqual(self.driver.find_element(By.ID, 'scroll').get_attribute('textContent'), scroll.stdout)

                memory = RunVdpdecode(['--state', name, '--sprites', '--palette', '--json'], folder)
                document = json.loads(memory.stdout)
                colours = self.driver.execute_script(
                    "return Array.from(document.querySelectorAll('#palette .swatch')).map(s => s.dataset.rgb);")
                self.assertEqual(colours, [entry['rgb'] for entry in document['palette']])
                chain = self.driver.execute_script(
                    "return Array.from(document.querySelectorAll('#sprite-table tr')).map("
                    "r => Array.from(r.children).map(c => c.textContent));")
                self.assertEqual(chain, [[str(s['entry']), str(s['link']), str(s['x']), str(s['y']),
                                          '%d×%d' % (s['width'], s['height']), str(s['tile']), str(s['palette']),
                                          str(s['priority']), str(s['hflip']), str(s['vflip'])]
                                         for s in document['sprites']['chain']])
                lines = self.driver.execute_script(
                    "return Array.from(document.querySelectorAll('#sprite-lines tr')).map("
                    "r => Array.from(r.children).map(c => c.textContent));")
                self.assertEqual(lines, [[str(l['from']) if l['from'] == l['to'] else '%d–%d' % (l['from'], l['to']),
                                          ' '.join(map(str, l['dropped'])), ' '.join(map(str, l['cut'])),
                                          ' '.join(map(str, l['masked']))] for l in document['sprites']['lines']])

    def test_state_then_source_compose_as_on_the_command_line(self):
        folder = os.path.join(OPTIONS.fixtures, 'states')
        name = 'blastem-testrom.state'
        with open(os.path.join(OPTIONS.fixtures, 'source', 'motorola.asm'), encoding='utf-8') as file:
            text = file.read()
        shutil.copy(os.path.join(folder, name), self.folder)
        with open(os.path.join(self.folder, TEXT_FILE), 'w', encoding='utf-8') as file:
            file.write(text)
        expected = RunVdpdecode(['--json', '--check', '--state', name, '--source', TEXT_FILE], self.folder)
        self.Drop(os.path.join(folder, name))
        self.Paste(text)
        self.assertEqual(self.JsonLinkText(), expected.stdout)

    def test_bad_text_shows_vdpdecode_message(self):
        cases = [('table', '04 14 zz'), ('writes', '$8004 $C000'), ('encode', 'planes=99x99'),
                 ('source', '\tnop\n'),
                 ('source', '\tdc.w $8004\n\tif\n')]
        for kind, text in cases:
            with self.subTest(kind=kind, text=text):
                self.driver.get(self.address)
                if kind == 'source':
                    with open(os.path.join(self.folder, TEXT_FILE), 'w', encoding='utf-8') as file:
                        file.write(text)
                    args = ['--source', TEXT_FILE]
                else:
                    args = ['--' + kind] + text.split()
                expected = RunVdpdecode(['--json', '--check'] + args, self.folder)
                self.Paste(text, kind)
                self.assertTrue(expected.stderr)
                self.assertEqual(self.Messages(), expected.stderr.strip())
                if expected.returncode == 2:
                    self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, '#registers tr'), [])
                else:
                    self.assertEqual(self.JsonLinkText(), expected.stdout)

    def test_state_dropped_on_the_drop_zone(self):
        folder = os.path.join(OPTIONS.fixtures, 'states')
        name = 'mednafen-testrom.mc0'
        with open(os.path.join(folder, name), 'rb') as file:
            data = base64.b64encode(file.read()).decode('ascii')
        before = self.Decoded()
        self.driver.execute_script(
            "const bytes = Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0));"
            "const transfer = new DataTransfer();"
            "transfer.items.add(new File([bytes], arguments[1]));"
            "document.getElementById('drop').dispatchEvent("
            "new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));", data, name)
        self.WaitForDecode(before)
        expected = RunVdpdecode(['--json', '--check', '--state', name], folder)
        self.assertEqual(self.JsonLinkText(), expected.stdout)

    def test_broken_state_shows_vdpdecode_message(self):
        with open(os.path.join(OPTIONS.fixtures, 'states', 'blastem-testrom.state'), 'rb') as file:
            data = file.read()
        cases = {'cut-short.state': data[:len(data) // 3], 'not-a-state.bin': b'\x00' * 100}
        for name, content in cases.items():
            with self.subTest(state=name):
                self.driver.get(self.address)
                path = os.path.join(self.folder, name)
                with open(path, 'wb') as file:
                    file.write(content)
                expected = RunVdpdecode(['--json', '--check', '--state', name], self.folder)
                self.assertEqual(expected.returncode, 2)
                self.Drop(path)
                self.assertEqual(self.Messages(), expected.stderr.strip())
                self.assertEqual(self.driver.find_element(By.ID, 'frame').get_attribute('width'), '0')


if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--vdpdecode', required=True)
    parser.add_argument('--fixtures', required=True)
    OPTIONS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
