#!/usr/bin/env python3
"""Writes the raw seed inputs of every fuzz target into OUT/<target>/.

Seeds come from the demo station (data/sample) plus small hand-made edge inputs. The committed
corpora in fuzz/corpus/ are these seeds minimised by libFuzzer (-merge=1) together with what the
fuzzer found; run this again only to rebuild them (see docs/fuzzing.md).

Usage: fuzz/make_seeds.py OUT
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SAMPLE = ROOT / "data" / "sample"

# Music log of each reader target, and the pattern of its first hour field (group 1 is replaced
# by "x7" in one seed).
READERS = {
    "fuzz_reader_selector": ("selector/music/030711.ASC", rb"STARTHOUR +(\d\d)"),
    "fuzz_reader_music_master1": ("musicmaster1/music/03072011.ASC", rb"HOUR START +(\d\d)"),
    "fuzz_reader_music_master2": ("musicmaster2/music/03072011.ASC", rb"HOUR START +(\d\d)"),
    "fuzz_reader_powergold": ("powergold/music/030711.ASC", rb" HOUR (\d\d)"),
    "fuzz_reader_music_pro": ("musicpro/music/030711.ASC", None),  # counts its own hours
    "fuzz_reader_results98": ("results98/music/030711S1.LOG", rb"@HM(\d\d)"),
}

# The option byte of the reader targets (see fuzz/music_merge_fuzz.h).
LINE_LOADER = 0x01
USE_TR_LOG = 0x02
MACRO_CONVERT = 0x04
KEEP_LOG_NOTES = 0x08
SKIP_OPEN_AVAILS = 0x10
KEEP_LOG_DESC = 0x20
MORE_INFO = 0x40
FIRST_ANSWER_NO = 0x80

STATION_DEFAULT = USE_TR_LOG | MACRO_CONVERT | SKIP_OPEN_AVAILS | MORE_INFO

# Hand-made inputs every target gets ("edge-" + name: the corpus merge always keeps them).
EDGES = {
    "empty": b"",
    "nuls": b"\0" * 300,
    "cr_only": b"\r" * 200,
    "lf_only": b"\n" * 200,
    "ctrl_z": b"\x1a" * 100,
    "long_line": b"A" * 10000 + b"\r\n",
    "binary": bytes(range(256)) * 2,
    "short_record": b"C0015:00P%^1 STATION PROMO\r\n",
}

# The edge inputs the reader targets get, by loader.
READER_EDGES_WHOLE_FILE = {"empty", "nuls", "cr_only", "long_line", "binary"}
READER_EDGES_LINES = {"nuls", "ctrl_z", "cr_only"}


def head_lines(data: bytes, n: int) -> bytes:
    return b"".join(data.splitlines(keepends=True)[:n])


def write(out: Path, target: str, name: str, data: bytes) -> None:
    d = out / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data)


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    traffic = (SAMPLE / "traffic" / "030711S1.LOG").read_bytes()
    inventory = (SAMPLE / "CMINV01.DAT").read_bytes()
    results = (SAMPLE / "results98" / "music" / "030711S1.LOG").read_bytes()

    for target in ("fuzz_dcs_records", "fuzz_dcs_lines"):
        write(out, target, "traffic", traffic)
        write(out, target, "results98", results)
        write(out, target, "traffic_lf", traffic.replace(b"\r\n", b"\n"))
        write(out, target, "traffic_head_no_eol", head_lines(traffic, 5).rstrip(b"\r\n"))
        write(out, target, "traffic_nul_body", traffic[:69 * 3].replace(b" ", b"\0", 20))
        for name, data in EDGES.items():
            write(out, target, "edge-" + name, data)

    write(out, "fuzz_inventory", "inventory", inventory)
    write(out, "fuzz_inventory", "inventory_head", inventory[: 55 * 12])
    write(out, "fuzz_inventory", "inventory_partial", inventory[: 55 * 3 + 20])
    dates = bytearray(inventory[: 55 * 4])
    for i, value in enumerate((-(2**31), 2**31 - 1, 28800, 0)):
        for field in (43, 47, 51):
            dates[i * 55 + field : i * 55 + field + 4] = value.to_bytes(4, "little", signed=True)
    write(out, "fuzz_inventory", "inventory_extreme_numbers", bytes(dates))
    for name, data in EDGES.items():
        write(out, "fuzz_inventory", "edge-" + name, data)

    ini = (SAMPLE / "Tandemix.ini.in").read_bytes()
    ini = ini.replace(b"@SAMPLE@", b"/srv/sample").replace(b"@OUT@", b"/srv/out")
    write(out, "fuzz_settings", "sample_ini", ini)
    write(out, "fuzz_settings", "sample_ini_lf", ini.replace(b"\r\n", b"\n"))
    write(
        out,
        "fuzz_settings",
        "edge-duplicates",
        b"[Stations]\r\nCalls 01=WAAA\r\n[stations]\r\ncalls 01=WBBB\r\nCalls 02=\r\n"
        b"[Station 01]\r\nnoequals\r\n  Music System = 3 \r\nMusic System=4\r\n"
        b"Source Stn=\"1\"\r\n[General]\r\nVer=5.7.1\r\nLeft=12.7\r\nRatio=1e308\r\n",
    )
    write(out, "fuzz_settings", "edge-long_value", b"[General]\r\nVer=" + b"v" * 5000 + b"\r\n")
    write(out, "fuzz_settings", "edge-latin1_names", b"[Sta\xe7\xe3o]\r\nN\xfame=\xe9\r\n")
    for name, data in EDGES.items():
        write(out, "fuzz_settings", "edge-" + name, data)

    # Traffic logs merged with each demo music log: option byte, music system index, traffic.
    for system in range(6):
        write(out, "fuzz_traffic_merge", f"traffic_{system}", bytes([STATION_DEFAULT, system]) + traffic)
        write(
            out,
            "fuzz_traffic_merge",
            f"traffic_lines_{system}",
            bytes([0xFF, system]) + traffic.replace(b"\r\n", b"\n"),
        )
    headerless = traffic[69:]
    write(out, "fuzz_traffic_merge", "traffic_no_header", bytes([STATION_DEFAULT, 0]) + headerless)
    for name, data in EDGES.items():
        write(out, "fuzz_traffic_merge", "edge-" + name, bytes([STATION_DEFAULT | LINE_LOADER, 3]) + data)

    logs = {t: (SAMPLE / path).read_bytes() for t, (path, _) in READERS.items()}
    for target, (path, hour) in READERS.items():
        log = logs[target]
        write(out, target, "sample", bytes([STATION_DEFAULT]) + log)
        write(out, target, "sample_lines", bytes([STATION_DEFAULT | LINE_LOADER]) + log)
        write(out, target, "sample_all_options", bytes([0xFF]) + log)
        write(out, target, "sample_no_traffic", bytes([SKIP_OPEN_AVAILS]) + log)
        write(
            out,
            target,
            "sample_keep",
            bytes([USE_TR_LOG | KEEP_LOG_NOTES | KEEP_LOG_DESC | FIRST_ANSWER_NO]) + log,
        )
        write(out, target, "sample_lf", bytes([STATION_DEFAULT]) + log.replace(b"\r\n", b"\n"))
        write(out, target, "sample_cr", bytes([STATION_DEFAULT]) + log.replace(b"\r\n", b"\r"))
        match = re.search(hour, log) if hour else None
        if match:
            bad = log[: match.start(1)] + b"x7" + log[match.start(1) + 2 :]
            write(out, target, "edge-hour_x7", bytes([STATION_DEFAULT]) + head_lines(bad, 60))
        # Another system's log in this station's reader.
        for other, other_log in logs.items():
            if other != target:
                name = "foreign_" + other.removeprefix("fuzz_reader_")
                write(out, target, name, bytes([STATION_DEFAULT]) + head_lines(other_log, 80))
        for name, data in EDGES.items():
            if name in READER_EDGES_WHOLE_FILE:
                write(out, target, "edge-" + name, bytes([STATION_DEFAULT]) + data)
            if name in READER_EDGES_LINES:
                write(out, target, "edge-" + name + "_lines", bytes([STATION_DEFAULT | LINE_LOADER]) + data)
    # Two logs split at the first NUL: the demo traffic log against itself and against copies
    # with a record removed, times moved and a record changed.
    recs = [traffic[i : i + 69] for i in range(0, len(traffic), 69)]
    head = b"".join(recs[:40])
    removed = b"".join(recs[:3] + recs[4:40])
    moved = b"".join(r[:1] + b"2359" + r[5:] if k % 7 == 3 else r for k, r in enumerate(recs[:40]))
    changed = b"".join(recs[:5] + [recs[5][:20] + b"X" * 10 + recs[5][30:]] + recs[6:40])
    write(out, "fuzz_log_diff", "identical", head + b"\0" + head)
    write(out, "fuzz_log_diff", "removed", head + b"\0" + removed)
    write(out, "fuzz_log_diff", "moved", head + b"\0" + moved)
    write(out, "fuzz_log_diff", "changed_lf", head + b"\0" + changed.replace(b"\r\n", b"\n"))
    write(out, "fuzz_log_diff", "swapped", b"".join(recs[20:40] + recs[:20]) + b"\0" + head)
    write(out, "fuzz_log_diff", "edge-one_side_empty", head + b"\0")
    write(out, "fuzz_log_diff", "edge-repeats", b"C0000:00ID01\n" * 30 + b"\0" + b"C0000:00ID01\n" * 31)
    return 0


if __name__ == "__main__":
    sys.exit(main())
