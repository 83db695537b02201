#!/usr/bin/env bash
# The page in a browser (build/web, scripts/web --build): its weight as a server sends it compressed
# (gzip -9 of the HTML, the script and the WebAssembly), and the time from a save state given to the
# page to its frame drawn (and to every picture drawn), in headless Chromium; medians of RUNS runs of
# each kept state.
# Usage: bench/web.sh [RUNS]   RUNS: runs of each state (15 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
page=build/web
[ -f "$page/halvex.wasm" ] || { echo "bench/web.sh: the page is not built: run scripts/web --build" >&2; exit 1; }
total=0
for file in index.html halvex.js halvex.wasm; do
    size=$(stat -c %s "$page/$file")
    packed=$(gzip -9c "$page/$file" | wc -c)
    total=$((total + packed))
    printf '%-12s %8d bytes, %7d compressed\n' "$file" "$size" "$packed"
done
printf 'Page weight: %d bytes compressed (%d KB)\n\n' "$total" "$((total / 1024))"

/usr/bin/python3 - "$page" tests/fixtures "${1:-15}" <<'PYTHON'
import functools, http.server, os, shutil, statistics, sys, tempfile, threading
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

page, fixtures, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=page))
server.handle_error = lambda *args: None
threading.Thread(target=server.serve_forever, daemon=True).start()
profile = tempfile.mkdtemp(prefix='halvex-web-bench-')
options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                 '--user-data-dir=' + os.path.join(profile, 'profile')):
    options.add_argument(argument)
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
try:
    driver.get('http://127.0.0.1:%d/' % server.server_address[1])
    body = driver.find_element(By.TAG_NAME, 'body')
    decoded = lambda: int(body.get_attribute('data-decoded') or 0)
    states = [os.path.join(fixtures, 'states', name) for name in
              ('blastem-testrom.state', 'mednafen-testrom.mc0', 'blastem-testrom.gst')]
    print('%-24s %12s %14s' % ('state', 'frame (ms)', 'all drawn (ms)'))
    for path in states:
        frame, whole = [], []
        for run in range(runs + 1):
            before = decoded()
            # The same file twice gives no change event: clear the input first.
            driver.execute_script("document.getElementById('state').value = '';")
            driver.find_element(By.ID, 'state').send_keys(os.path.abspath(path))
            WebDriverWait(driver, 60).until(lambda d: decoded() > before and body.get_attribute('data-busy') == 'false')
            marks = driver.execute_script('return window.halvexMarks;')
            if run > 0:  # the first run loads the library
                frame.append(marks['frame'] - marks['dropped'])
                whole.append(marks['drawn'] - marks['dropped'])
        print('%-24s %12.1f %14.1f' % (os.path.basename(path), statistics.median(frame), statistics.median(whole)))
finally:
    driver.quit()
    server.shutdown()
    shutil.rmtree(profile, ignore_errors=True)
PYTHON
