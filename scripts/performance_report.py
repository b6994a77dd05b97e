#!/usr/bin/env python3
"""Writes docs/PERFORMANCE.md from the files a run of scripts/performance.sh leaves.

    scripts/performance_report.py RUN_DIR OUT.md

Every line is one benchmark's median (or a script's line), the command that gives it again,
the goal it is held to and whether it meets it. A benchmark this file does not know still gets
a line, under "Other benchmarks", so a new one is never silently left out.
"""

import json
import re
import sys
from pathlib import Path

UI = "build/release/bench/dvl_ui_bench"
CORE = "build/release/bench/dvl_bench"
IDLE = "xvfb-run -a build/release/bench/dvl_idle_bench"
SOUND = "PULSE_SERVER=… build/release/bench/dvl_ui_bench"

# The goals, as the engineering guide and each benchmark's own header give them.
SCREEN_MS = 4.0
REFRESH_MS = 2.0
QUANTITY_STEP_MS = 1.0
TAB_MS = 3.0
FRAME_MS = 1.0
SPLASH_FRAME_MS = 2.0
# A headless core that a bot drives for thousands of days a second: a day under a millisecond,
# ten years of autoplay under 3.65 s.
DAY_MS = 1.0
TEN_YEARS_MS = 3650 * DAY_MS
# The game saves after every change; its part on the interface thread, and a load, fit in one
# frame of a 60 Hz display. The writer gets the second until the next save may come.
FRAME_60HZ_MS = 1000.0 / 60.0
WRITER_MS = 1000.0
# Against the bare Qt window started the same way: at most twice its start and its memory.
RATIO = 2.0
IDLE_PCT = 1.0
# The store's plan moving: its frame goal (1 ms) at 60 frames a second.
ANIMATED_PCT = 6.0
# Every cue synthesised at start-up.
SYNTH_MS = 5.0
# A cue asked for is in the stream before the next frame of a 60 Hz display.
CUE_MS = FRAME_60HZ_MS
# A frame with every voice of the mixer busy may be this much slower than one without (noise).
CUE_FRAME_SLACK = 1.10

# name pattern -> (section, description, goal in ms or None); descriptions may use the
# pattern's groups.
SECTIONS = [
    ("screens", "Every screen: build + show + paint at 412 × 915",
     "the screen opened in the application's window as the game opens it, the event loop's "
     "queued work run, the screen checked to be the one on show, the whole window painted"),
    ("refresh", "A refresh after a player's action",
     "the action, the refresh it queues, the layout and the paint of the whole window"),
    ("tabs", "A tab switch", "a tap on the bottom bar through the router: the new page built in "
     "the shell, shown, laid out, the window painted"),
    ("frames", "One frame of each drawn view and chart",
     "a step of the view's time (where it moves) and its repaint"),
    ("day", "simulate_day", "one day of the simulation; instructions from callgrind"),
    ("autoplay", "The ten-year autoplay", "`dvorlavka-sim --autoplay 3650` without the process start"),
    ("saves", "Save and load of a real ten-year game",
     "the game of ten years of the console's autoplay (seed 20240611)"),
    ("start", "Cold start and peak memory against a bare Qt window",
     "both started the same way on one virtual display (xvfb), turn about; the medians of the "
     "runs the command names, as ratios to the bare window"),
    ("idle", "Idle CPU", "the process's CPU time over one stretch of 10 s of wall time, the "
     "window untouched, as a share of one core (one stretch each, so no spread)"),
    ("sound", "The sounds", "the cues synthesised at start-up; on an audio output (a sound "
     "server's null output where the machine has the server but no device), a cue's way from "
     "play() to the stream, and a frame of the store window with no cue playing and with every "
     "voice of the mixer busy (these two on two cores, since the mixer has a thread of its own)"),
    ("other", "Other benchmarks", "benchmarks this report holds to no goal yet"),
]

SCREEN_NAMES = {
    "Store": "store", "Suppliers": "suppliers", "Staff": "staff", "Research": "research",
    "Competitors": "competitors", "Stats": "statistics", "Settings": "settings",
}

RULES = [
    # Screens.
    (r"BM_StoreScreen/late:0", "screens", "store, new game", SCREEN_MS),
    (r"BM_StoreScreen/late:1", "screens", "store, four years of autoplay", SCREEN_MS),
    (r"BM_SuppliersScreen/developed:0", "screens", "suppliers, new game", SCREEN_MS),
    (r"BM_SuppliersScreen/developed:1", "screens",
     "suppliers, four contracts, five orders in transit", SCREEN_MS),
    (r"BM_StaffScreen", "screens", "staff, a full team, three candidates", SCREEN_MS),
    (r"BM_ResearchScreen/developed:0", "screens", "research, new game", SCREEN_MS),
    (r"BM_ResearchScreen/developed:1", "screens", "research, laboratory under way", SCREEN_MS),
    (r"BM_CompetitorsScreen", "screens", "competitors, a year of autoplay", SCREEN_MS),
    (r"BM_StatsScreen", "screens", "statistics, a year of autoplay", SCREEN_MS),
    (r"BM_SettingsScreen/saved:0", "screens", "settings, no save", SCREEN_MS),
    (r"BM_SettingsScreen/saved:1", "screens", "settings, the save of day 12", SCREEN_MS),
    (r"BM_SplashScreen", "screens", "splash", SCREEN_MS),
    (r"BM_MainMenu/saved:0", "screens", "main menu, no save", SCREEN_MS),
    (r"BM_MainMenu/saved:1", "screens", "main menu, the save of day 12", SCREEN_MS),
    # Refreshes.
    (r"BM_StoreRefresh/late:(\d)/action:0", "refresh", "store{late}, nothing changed", REFRESH_MS),
    (r"BM_StoreRefresh/late:(\d)/action:1", "refresh", "store{late}, a price changed", REFRESH_MS),
    (r"BM_StoreRefresh/late:(\d)/action:2", "refresh", "store{late}, a product moved to another slot",
     REFRESH_MS),
    (r"BM_SuppliersQuantityStep/developed:(\d)", "refresh",
     "suppliers{developed}, a quantity step in the order form (its own goal: 1 ms)",
     QUANTITY_STEP_MS),
    (r"BM_StaffRefresh/action:0", "refresh", "staff, nothing changed", REFRESH_MS),
    (r"BM_StaffRefresh/action:1", "refresh", "staff, a tired employee rests", REFRESH_MS),
    (r"BM_StaffRefresh/action:2", "refresh", "staff, an employee dismissed", REFRESH_MS),
    (r"BM_ResearchRefresh/developed:(\d)/action:0", "refresh", "research{developed}, nothing changed",
     REFRESH_MS),
    (r"BM_ResearchRefresh/developed:(\d)/action:1", "refresh", "research{developed}, a filter tap",
     REFRESH_MS),
    (r"BM_ResearchRefresh/developed:(\d)/action:2", "refresh", "research{developed}, the money moves",
     REFRESH_MS),
    (r"BM_ResearchRefresh/developed:(\d)/action:3", "refresh",
     "research{developed}, a technology started", REFRESH_MS),
    (r"BM_CompetitorsRefresh/action:0", "refresh", "competitors, nothing changed", REFRESH_MS),
    (r"BM_CompetitorsRefresh/action:1", "refresh", "competitors, the campaign started", REFRESH_MS),
    (r"BM_StatsRefresh/action:0", "refresh", "statistics, nothing changed", REFRESH_MS),
    (r"BM_StatsRefresh/action:1", "refresh", "statistics, a day played", REFRESH_MS),
    (r"BM_SettingsSwitch", "refresh", "settings, a switch pressed (the settings file written)",
     REFRESH_MS),
    # Tab switches.
    (r"BM_TabSwitch/late:(\d)/to_store:0", "tabs", "store → suppliers{late}", TAB_MS),
    (r"BM_TabSwitch/late:(\d)/to_store:1", "tabs", "suppliers → store{late}", TAB_MS),
    (r"BM_TabSwitchFromStore/\d+", "tabs", "store → {label}, four years of autoplay", TAB_MS),
    # Frames.
    (r"BM_StoreViewInScreen/late:1", "frames", "store's plan inside the shown store screen, four "
     "years of autoplay", FRAME_MS),
    (r"BM_StoreViewFrame/(\d+)/(\d+)", "frames", "store's plan at {1} × {2}, busiest store", FRAME_MS),
    (r"BM_StoreViewAfterChange/(\d+)/(\d+)", "frames",
     "store's plan at {1} × {2}, the frame after a shelf changed", FRAME_MS),
    (r"BM_StoreViewNewSize/(\d+)/(\d+)", "frames",
     "store's plan at {1} × {2}, the first frame at a new size or theme", FRAME_MS),
    (r"BM_StorefrontArtFrame/(\d+)/(\d+)", "frames", "storefront art at {1} × {2}", FRAME_MS),
    (r"BM_ChartFrame/(\d+)/(\d+)", "frames", "kit chart at {1} × {2}, a month of data", FRAME_MS),
    (r"BM_ChartNewData/(\d+)/(\d+)", "frames", "kit chart at {1} × {2}, the frame after new data",
     FRAME_MS),
    (r"BM_RevenueChartPaint/w:(\d+)/h:(\d+)/new_data:0", "frames", "revenue chart at {1} × {2}",
     FRAME_MS),
    (r"BM_RevenueChartPaint/w:(\d+)/h:(\d+)/new_data:1", "frames",
     "revenue chart at {1} × {2}, the frame after new data", FRAME_MS),
    (r"BM_MarketChartFrame/(\d+)/(\d+)", "frames", "market share chart at {1} × {2}", FRAME_MS),
    (r"BM_MarketChartNewData/(\d+)/(\d+)", "frames",
     "market share chart at {1} × {2}, the frame after new data", FRAME_MS),
    (r"BM_SplashFrame/mode:0", "frames",
     "splash animation, every part of the window marked (its own goal: 2 ms)", SPLASH_FRAME_MS),
    (r"BM_SplashFrame/mode:1", "frames",
     "splash animation, what the animation marked (its own goal: 2 ms)", SPLASH_FRAME_MS),
    (r"BM_SplashFrame/mode:2", "frames", "splash animation, fading out (its own goal: 2 ms)",
     SPLASH_FRAME_MS),
    # The core.
    (r"BM_SimulateDay_NewGame", "day", "new store (3 shelves, 7 products, 1 seller)", DAY_MS),
    (r"BM_SimulateDay_Typical", "day", "typical store (5 shelves, 17 products, 4 employees)",
     DAY_MS),
    (r"BM_SimulateDay_LateGame", "day", "late store (four years of autoplay)", DAY_MS),
    (r"BM_SimulateDay_Long", "day", "long store (20 shelves, every product, 999 units in 9 "
     "batches each, 8 employees, 3 branches)", DAY_MS),
    (r"BM_Autoplay_TenYears", "autoplay", "ten years (3650 days) with the JSON day lines",
     TEN_YEARS_MS),
    (r"BM_SaveTenYearGameOnInterfaceThread/real_time", "saves",
     "save: the interface thread's part (the text, handed to the writer)", FRAME_60HZ_MS),
    (r"BM_SaveTenYearGameWriterThread/real_time", "saves",
     "save: the writer thread's part (backup, main file, flushes to the disk)", WRITER_MS),
    (r"BM_LoadTenYearGameFromDisk", "saves", "load: read, parse and put in place", FRAME_60HZ_MS),
    # The sounds.
    (r"BM_SynthesiseEveryCue", "sound", "every cue synthesised into its buffer", SYNTH_MS),
    (r"BM_CueLatency/0.*", "sound", "a cue from play() to the stream, the stream awake (then "
     "its buffer of {buffer_ms} ms)", CUE_MS),
    (r"BM_CueLatency/1.*", "sound", "a cue from play() to the stream, waking the stream (then "
     "its buffer of {buffer_ms} ms)", CUE_MS),
    (r"BM_FrameWithCues/0", "sound", "store window frame, no cue playing (the yardstick)", None),
    (r"BM_FrameWithCues/1", "sound", "store window frame, every voice busy and a cue asked for "
     "each frame (goal: the frame without cues, +10 % for noise)", None),
]

TAB_SWITCH_MISS = (
    "A switch builds the tab's page whole, frees the page it leaves and paints the window in one "
    "step; the suppliers and competitors pages are the heaviest (the suppliers screen alone takes "
    "most of the 3 ms). Under callgrind, a round trip between the store and the suppliers spends "
    "about two fifths in the window's paint, a quarter in freeing the page left and the rest in "
    "building, showing and laying out the new one. What it would take: freeing the page left "
    "after the new page's first frame (it is hidden at once), or keeping each tab's page once "
    "built and refreshing it on return.")

# What a miss means and what it would take, shown under a line that misses.
EXPLAIN = {
    "BM_StoreViewNewSize": "Once per resize or theme switch, not per frame: the plan's still "
    "layer (shelves, slots, counter) and its stamps are drawn anew at the new size. Keeping it "
    "under 1 ms would take drawing the still layer in parts across the first frames, or keeping "
    "stamps per size.",
    "BM_SettingsSwitch": "The press writes the interface settings file on the interface "
    "thread (the wall time over the CPU time is that write); handing the file to the save "
    "writer's thread, as the saves are, would take it off the frame.",
    "BM_TabSwitch": TAB_SWITCH_MISS,
    "BM_TabSwitchFromStore": TAB_SWITCH_MISS,
}


def load_medians(path):
    """Medians by run name (each with the spread of its repetitions, `cv`, where there were
    several), and the errors of the benchmarks that failed."""
    medians, errors, spread = {}, {}, {}
    if not path.exists():
        return medians, errors
    data = json.loads(path.read_text())
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            errors[b["run_name"]] = b.get("error_message", "failed")
        elif b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            medians[b["run_name"]] = dict(b)
        elif b.get("run_type") == "aggregate" and b.get("aggregate_name") == "cv":
            spread[b["run_name"]] = b.get("real_time")
        elif b.get("run_type") == "iteration" and b.get("repetitions", 1) == 1:
            medians.setdefault(b["run_name"], dict(b))
    for name, cv in spread.items():
        if name in medians:
            medians[name]["cv"] = cv
    return medians, errors


def to_ms(b, key):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b[key] * scale


def fmt_ms(ms):
    if ms >= 1000:
        return f"{ms / 1000:.2f} s"
    if ms >= 1:
        return f"{ms:.2f} ms"
    if ms >= 0.01:
        return f"{ms * 1000:.0f} µs"
    return f"{ms * 1000:.1f} µs"


def verdict(value, goal):
    if goal is None:
        return "—"
    return "pass" if value < goal else "**miss**"


def describe(rule, match, b):
    text = rule[2]
    groups = match.groups()
    if "{late}" in text:
        text = text.replace("{late}", ", four years of autoplay" if groups[0] == "1" else ", new game")
    if "{developed}" in text:
        text = text.replace("{developed}", ", developed" if groups[0] == "1" else ", new game")
    text = text.replace("{label}", b.get("label", "?"))
    if "{buffer_ms}" in text:
        text = text.replace("{buffer_ms}", f"{b.get('buffer_ms', 0):.0f}")
    for i, g in enumerate(groups, 1):
        text = text.replace("{%d}" % i, g)
    return text


def command(program, name, extra=""):
    base = re.sub(r"/real_time$", "", name)
    return f"`{program} --benchmark_filter='^{base}$'{extra}`"


def callgrind_per_day(path):
    """Instructions per simulate_day called from the benchmark's loop (not from its setup)."""
    if not path.exists():
        return None
    names, current, target, calls = {}, None, None, None
    total_calls = total_ir = 0
    for line in path.read_text(errors="replace").splitlines():
        m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
        if m:
            kind, ident, name = m.groups()
            if name:
                names[ident] = name
            if kind == "fn":
                current = ident
            else:
                target = ident
            continue
        if line.startswith("calls="):
            calls = int(line.split("=", 1)[1].split()[0])
            continue
        if calls is not None:
            caller, callee = names.get(current, ""), names.get(target, "")
            if "EconomyManager::simulate_day()" in callee and (
                    "run_day" in caller or "BM_SimulateDay" in caller):
                total_calls += calls
                total_ir += int(line.split()[-1])
            calls = None
    return total_ir / total_calls if total_calls else None


def main():
    run, out = Path(sys.argv[1]), Path(sys.argv[2])
    meta = json.loads((run / "meta.json").read_text()) if (run / "meta.json").exists() else {}
    rows = {key: [] for key, _, _ in SECTIONS}
    misses = []

    def add(section, what, value_text, cpu_text, goal_text, result, cmd, name=None, order=0,
            cv=None):
        spread = "" if cv is None else f"{100 * cv:.0f} %"
        rows[section].append((order, len(rows[section]), what, value_text, spread, cpu_text,
                              goal_text, result, cmd))
        if result == "**miss**":
            misses.append((what, value_text, goal_text, name))

    failed = []
    frame_without_cues = None
    for file, program in (("core.json", CORE), ("ui.json", UI), ("sound.json", SOUND)):
        medians, errors = load_medians(run / file)
        for n, e in errors.items():
            # A machine without an audio output has nothing to measure: said, not missed.
            if "no audio output" in e:
                rule = next((r for r in RULES if re.fullmatch(r[0], n)), None)
                what = (describe(rule, re.fullmatch(rule[0], n), {}).replace(" of 0 ms", "")
                        if rule else n)
                add("sound", what, "not measured", "", "—", "—", command(program, n) + f": {e}")
            else:
                failed.append((n, e, program))
        if "BM_FrameWithCues/0" in medians:
            frame_without_cues = to_ms(medians["BM_FrameWithCues/0"], "real_time")
        for name, b in medians.items():
            real, cpu = to_ms(b, "real_time"), to_ms(b, "cpu_time")
            for order, rule in enumerate(RULES):
                m = re.fullmatch(rule[0], name)
                if not m:
                    continue
                section, goal = rule[1], rule[3]
                if name == "BM_FrameWithCues/1" and frame_without_cues is not None:
                    goal = frame_without_cues * CUE_FRAME_SLACK
                what = describe(rule, m, b)
                if section == "day":
                    per_day = callgrind_per_day(run / f"callgrind.{name[len('BM_SimulateDay_'):]}.out")
                    cpu_text = f"{per_day:,.0f}" if per_day else "no callgrind count"
                    cmd = (command(program, name) + "; instructions: `valgrind --tool=callgrind "
                           f"{program} --benchmark_filter='^{name}$' --benchmark_min_time=0.01`")
                else:
                    cpu_text = fmt_ms(cpu)
                    cmd = command(program, name)
                add(section, what, fmt_ms(real), cpu_text, "—" if goal is None else "< " + fmt_ms(goal),
                    verdict(real, goal),
                    cmd, name, order, b.get("cv"))
                break
            else:
                add("other", name, fmt_ms(real), fmt_ms(cpu), "—", "—", command(program, name),
                    cv=b.get("cv"))

    start_line = (run / "first_frame.txt").read_text().strip() if (run / "first_frame.txt").exists() else ""
    m = re.search(r"median of (\d+): bare Qt window ([\d.]+) ms, game ([\d.]+) ms, ratio ([\d.]+)", start_line)
    if m:
        n, bare, game, ratio = m.groups()
        add("start", f"cold start to the first painted frame (bare {bare} ms, game {game} ms)",
            f"× {ratio}", "", f"< × {RATIO:g}", verdict(float(ratio), RATIO),
            f"`bench/ui/first_frame.sh {n}`", "first_frame")
    peak_line = (run / "peak_memory.txt").read_text().strip() if (run / "peak_memory.txt").exists() else ""
    m = re.search(r"median of (\d+): bare Qt window ([\d.]+) MiB, game at its first frame ([\d.]+) MiB, "
                  r"ratio ([\d.]+), game through every tab of a ten-year game ([\d.]+) MiB, ratio ([\d.]+)",
                  peak_line)
    if m:
        n, bare, first, r1, played, r2 = m.groups()
        add("start", f"peak memory at the first painted frame (bare {bare} MiB, game {first} MiB)",
            f"× {r1}", "", f"< × {RATIO:g}", verdict(float(r1), RATIO), f"`bench/ui/peak_memory.sh {n}`")
        add("start", f"peak memory through every tab and the settings of a ten-year game (game "
            f"{played} MiB)", f"× {r2}", "", f"< × {RATIO:g}", verdict(float(r2), RATIO),
            f"`bench/ui/peak_memory.sh {n}`")

    idle, idle_errors = load_medians(run / "idle.json")
    failed += [(n, e, IDLE) for n, e in idle_errors.items()]
    idle_rules = [
        ("BM_IdleBareWindow", "bare Qt window (the yardstick)", None),
        ("BM_IdleStore", "store, customers walking (with animation)", ANIMATED_PCT),
        ("BM_IdleStoreReducedMotion", "store, reduced motion (without animation)", IDLE_PCT),
        ("BM_IdleStoreProductCard", "store, a product card open", IDLE_PCT),
        ("BM_IdleStoreReport", "store, the day report open", IDLE_PCT),
        ("BM_IdleStoreHidden", "store, window hidden", IDLE_PCT),
        ("BM_IdleStoreInactive", "store, another window in front", IDLE_PCT),
    ]
    for base, what, goal in idle_rules:
        b = next((v for k, v in idle.items() if k.split("/")[0] == base), None)
        if b is None or "cpu_pct" not in b:
            continue
        pct = b["cpu_pct"]
        add("idle", what, f"{pct:.2f} %", "", "—" if goal is None else f"< {goal:g} %",
            verdict(pct, goal), f"`{IDLE} --benchmark_filter='^{base}$'`", base)

    lines = [
        "# Performance",
        "",
        "<!-- Written by scripts/performance.sh from the benchmarks' output; do not edit by hand. -->",
        "",
        f"Run of {meta.get('date', '?')} on {meta.get('cores', '?')} cores ({meta.get('model', '?')}, "
        f"Linux {meta.get('kernel', '?')}); load average (1, 5, 15 min) {meta.get('load_before', '?')} "
        f"at the start and {meta.get('load_after', '?')} at the end. The timed benchmarks ran "
        f"pinned to core {meta.get('cpu', '?')} (`taskset`), each "
        f"{meta.get('repetitions', '?')} times; every figure is the median of the repetitions, wall "
        f"time first (what the player waits for, and what is held to the goal), then its spread "
        f"(the repetitions' coefficient of variation) and the CPU time. "
        f"The whole run took {meta.get('minutes', '?')} minutes. Times on a loaded machine are "
        f"noisy; the instruction counts are not.",
        "",
        "The commands below run one benchmark from the repository's root after "
        "`cmake --build --preset release`; add `--benchmark_repetitions=5 "
        "--benchmark_report_aggregates_only=true` for medians. The interface benchmarks run on the "
        "offscreen platform (`QT_QPA_PLATFORM=offscreen`).",
        "",
        "## Goals",
        "",
        f"The interface's goals are the ones its benchmarks state in their headers: a screen built, "
        f"shown and painted under {SCREEN_MS:g} ms, a refresh after an action under {REFRESH_MS:g} ms "
        f"(a quantity step in the order form under {QUANTITY_STEP_MS:g} ms), a tab switch under "
        f"{TAB_MS:g} ms, one frame of a drawn view under {FRAME_MS:g} ms (a frame of the splash's "
        f"animation, which paints the window, under {SPLASH_FRAME_MS:g} ms), idle CPU under "
        f"{IDLE_PCT:g} % of a core while nothing moves. The rest are held to what the game needs: "
        f"the core plays thousands of days a second for a bot, so a day under {DAY_MS:g} ms and ten "
        f"years of autoplay under {TEN_YEARS_MS / 1000:g} s; the game saves after every change, so "
        f"the interface thread's part of a save and a load fit in one 60 Hz frame "
        f"({FRAME_60HZ_MS:.1f} ms) and the writer's part in the second before the next save may "
        f"come; the moving store, {FRAME_MS:g} ms a frame at 60 frames a second, under "
        f"{ANIMATED_PCT:g} % of a core; the game's cold start and peak memory at most "
        f"{RATIO:g} times a bare Qt window's.",
        "",
        "## Misses",
        "",
    ]
    if not misses and not failed:
        lines.append("None: every line meets its goal.")
    # One paragraph for the misses that share a reason, in the order they first come.
    groups = {}
    for what, value, goal, name in misses:
        why = EXPLAIN.get((name or "").split("/")[0], "")
        groups.setdefault(why, []).append(f"{what}: {value} against {goal}")
    for why, items in groups.items():
        lines.append("- " + "; ".join(items) + "." + (f" {why}" if why else ""))
    for name, error, program in failed:
        lines.append(f"- {name} did not run: {error} (`{program}`).")
    lines.append("")

    for key, title, about in SECTIONS:
        if not rows[key]:
            continue
        lines += [f"## {title}", "", about[0].upper() + about[1:] + ".", ""]
        second = "instructions per day" if key == "day" else "CPU"
        lines += [f"| what | median | spread | {second} | goal | result | command |",
                  "|---|---|---|---|---|---|---|"]
        for _, _, what, value, spread, cpu, goal, result, cmd in sorted(rows[key]):
            lines.append(f"| {what} | {value} | {spread} | {cpu} | {goal} | {result} | {cmd} |")
        lines.append("")
    steps = meta.get("steps", {})
    if steps:
        lines += ["## The run", "", "Seconds per step of scripts/performance.sh: " +
                  ", ".join(f"{k} {v}" for k, v in steps.items()) + ".", ""]
    out.write_text("\n".join(lines))


if __name__ == "__main__":
    main()
