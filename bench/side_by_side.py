#!/usr/bin/env python3
"""The program beside other editors, measured from outside as a user meets them.

Each editor is started as a new process on one X display with a window
manager, with a fresh profile (its own HOME and XDG folders), and watched
through /proc: "until idle" is the time from just before the process starts
to the end of its last busy stretch (a 50 ms window in which it used more
than 5 ms of processor time) before 0.8 s without one; "peak" is the
process's peak resident memory (VmHWM). Runs of the editors are
interleaved, three of each, and the medians reported.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/side_by_side.py [build folder]

The cases: the empty program against a bare Qt window, a plain Qt editor
window with nothing behind it (bench_barewindow editor) and KWrite; a 50 MB
and a 100 MB HTML page opened from the command line; a 1 GB log opened
from the command line, then Ctrl+End and a key typed at its end.
SBS_CASES chooses among them (default "empty,50,100,log"); SBS_LOG_MB sets
the log's size, SBS_LOG_RUNS its runs, SBS_KWRITE_LOG=0 leaves KWrite out of
the log case.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build"))
VOROR = os.path.join(BUILD, "voror")
BARE = os.path.join(BUILD, "bench", "bench_barewindow")
KWRITE = shutil.which("kwrite")
RUNS = 3


def cpu_ns(pid):
    """Processor time of all the process's threads so far, in ns."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    except OSError:
        return None
    return total


def peak_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return float("nan")


def has_window(pid):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                       capture_output=True, text=True)
    return r.stdout.split()[0] if r.returncode == 0 and r.stdout.split() else None


def wait_idle(pid, since, quiet=0.8, limit=180.0):
    """The time (from `since`) at which the process's last busy stretch ended."""
    samples = []  # (time, cpu ns)
    last_busy = since
    while True:
        now = time.monotonic()
        c = cpu_ns(pid)
        if c is None:
            return None
        samples.append((now, c))
        # Busy: more than 5 ms of processor time within the last 50 ms.
        while len(samples) > 2 and samples[1][0] <= now - 0.05:
            samples.pop(0)
        if samples[-1][1] - samples[0][1] > 5_000_000:
            last_busy = now
        if now - last_busy >= quiet and has_window(pid):
            return last_busy - since
        if now - since > limit:
            return float("nan")
        time.sleep(0.005)


def fresh_env(home):
    env = dict(os.environ)
    for name, sub in (("HOME", ""), ("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                      ("XDG_CACHE_HOME", ".cache"), ("XDG_STATE_HOME", ".local/state"),
                      ("XDG_RUNTIME_DIR", "runtime")):
        path = os.path.join(home, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    env["QT_QPA_PLATFORM"] = "xcb"
    env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return env


def launch(argv, keys=None, saved=None):
    """Starts argv with a fresh profile; returns (until idle s, peak MiB, key s).

    With `keys`, they are typed once the editor is idle (real key events
    to the active window); with `saved`, Ctrl+S follows and the file must
    then end with what was typed at its end (else the key time is NaN)."""
    home = tempfile.mkdtemp(prefix="sbs-")
    try:
        t0 = time.monotonic()
        p = subprocess.Popen(argv, env=fresh_env(home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        idle = wait_idle(p.pid, t0)
        key = None
        if keys and idle is not None:
            wid = has_window(p.pid)
            subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False)
            time.sleep(0.2)
            t1 = time.monotonic()
            for k in keys:
                subprocess.run(["xdotool", "key", k], check=False)
            key = wait_idle(p.pid, t1)
            if saved:
                path, size, tail = saved
                subprocess.run(["xdotool", "key", "ctrl+s"], check=False)
                wait_idle(p.pid, time.monotonic())
                # An editor may add a line break at the end as it saves.
                grown = os.path.getsize(path) - size
                with open(path, "rb") as f:
                    f.seek(size)
                    ok = grown in (len(tail), len(tail) + 1) and f.read().rstrip(b"\n") == tail
                os.truncate(path, size)
                if not ok:
                    key = float("nan")
        peak = peak_mib(p.pid)
        p.kill()
        p.wait()
        return idle, peak, key
    finally:
        shutil.rmtree(home, ignore_errors=True)


def write_page(path, megabytes):
    line = (b'<p class="para">Line of text <b>bold</b> <a href="page.html" target=_top>link</a>'
            b' and <i>more</i> text.</p>\n')
    head = b"<HTML>\n<HEAD><TITLE>Bench</TITLE></HEAD>\n<BODY>\n"
    block = line * (1 << 20 // len(line) + 1)
    with open(path, "wb") as f:
        f.write(head)
        written = len(head)
        while written < megabytes << 20:
            f.write(block)
            written += len(block)
        f.write(b"</BODY></HTML>\n")


def write_log(path, megabytes):
    lines = b"".join(b"2026-12-13 10:%02d:%02d GET /index.html 200 %d bytes from 127.0.0.1\n" % (i // 60 % 60, i % 60, i)
                     for i in range(12000))
    with open(path, "wb") as f:
        written = 0
        while written < megabytes << 20:
            f.write(lines)
            written += len(lines)


def median(values):
    values = [v for v in values if v is not None and v == v]
    return statistics.median(values) if values else float("nan")


def compare(title, editors, keys=None, runs=RUNS, saved=None):
    results = {name: [] for name, _ in editors}
    for _ in range(runs):
        for name, argv in editors:
            results[name].append(launch(argv, keys, saved))
    print(f"== {title} ==")
    for name, _ in editors:
        r = results[name]
        line = f"  {name:<14} until idle {median([x[0] for x in r]):7.3f} s   peak {median([x[1] for x in r]):7.0f} MiB"
        if keys:
            line += f"   key at the end until idle {median([x[2] for x in r]):7.3f} s"
        print(line, flush=True)
    return results


def main():
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    work = tempfile.mkdtemp(prefix="sbs-files-")
    cases = os.environ.get("SBS_CASES", "empty,50,100,log").split(",")
    try:
        editors = [("voror", [VOROR])]
        if os.path.exists(BARE):
            editors.append(("bare Qt window", [BARE]))
            editors.append(("Qt editor window", [BARE, "editor"]))
        if KWRITE:
            editors.append(("kwrite", [KWRITE]))
        if "empty" in cases:
            compare("empty program", editors)
        for mb in [int(c) for c in cases if c.isdigit()]:
            page = os.path.join(work, f"page{mb}.html")
            write_page(page, mb)
            subprocess.run(["cat", page], stdout=subprocess.DEVNULL)  # warm page cache
            editors = [("voror", [VOROR, page])]
            if KWRITE:
                editors.append(("kwrite", [KWRITE, page]))
            compare(f"{mb} MB HTML page, launch until idle (whole text coloured)", editors)
            os.unlink(page)
        if "log" not in cases:
            return
        log = os.path.join(work, "server.log")
        write_log(log, int(os.environ.get("SBS_LOG_MB", "1000")))
        subprocess.run(["cat", log], stdout=subprocess.DEVNULL)
        editors = [("voror", [VOROR, log])]
        if KWRITE and os.environ.get("SBS_KWRITE_LOG", "1") == "1":
            editors.append(("kwrite", [KWRITE, log]))
        compare(f"{os.path.getsize(log) >> 20} MB log, launch until idle, then Ctrl+End and a key (saved and checked)",
                editors, keys=["ctrl+End", "x"], runs=int(os.environ.get("SBS_LOG_RUNS", "3")),
                saved=(log, os.path.getsize(log), b"x"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
        wm.kill()


if __name__ == "__main__":
    main()
