#!/usr/bin/env python3
"""Writes the bundled demo stations: one day of music (in each music system's export layout),
the traffic log and the audio inventory. The files are committed; run this only to change them.

    python3 data/sample/make_sample.py
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DAY = (2011, 3, 7)  # a Monday
MMDDYY = "030711"
MMDDYYYY = "03072011"

random.seed(7)

ARTISTS = ["THE BEATLES", "ADELE", "U2", "QUEEN", "MADONNA", "PRINCE", "STING", "BLONDIE",
           "NIRVANA", "ABBA", "R.E.M.", "EAGLES", "TOTO", "JOURNEY", "HEART", "RUSH"]
TITLES = ["YESTERDAY", "HELLO", "ONE", "UNDER PRESSURE", "VOGUE", "PURPLE RAIN", "DESERT ROSE",
          "CALL ME", "LITHIUM", "WATERLOO", "LOSING MY RELIGION", "HOTEL CALIFORNIA", "AFRICA",
          "SEPARATE WAYS", "BARRACUDA", "LIMELIGHT", "FIRST LIGHT", "RIVER SONG"]
SPONSORS = ["CITY MOTORS", "BEST PIZZA", "FIRST BANK", "HOME DEPOT", "SUN DENTAL", "LAKE SPA",
            "METRO GYM", "CAR WASH 1", "VALLEY FORD", "TOWN DINER"]

VOICE_TRACKED_HOURS = {0, 1, 2, 3, 4, 5, 19, 20, 21, 22, 23}
BREAK_MINUTES = (15, 45)


def pad(text, n):
    return (text + " " * n)[:n]


def rpad(text, n):
    text = text[:n]
    return " " * (n - len(text)) + text


class Song:
    def __init__(self, cart, artist, title, minutes, seconds, type_code="00", relay=""):
        self.cart, self.artist, self.title = cart, artist, title
        self.minutes, self.seconds = minutes, seconds
        self.type_code, self.relay = type_code, relay


def build_day():
    """The day as a list of hours, each a list of events (kind, data)."""
    hours = []
    song_number = 1000
    for hour in range(24):
        vt = hour in VOICE_TRACKED_HOURS
        events = [("hour", {"hour": hour, "vt": vt, "code": "%02d" % (hour % 12 + 1)})]
        events.append(("function", {"code": "01", "minute": "00", "text": "TOP OF HOUR ID"}))
        if hour == 6:
            events.append(("directive", {"type": "LW", "minute": "01", "param": "01",
                                         "text": "LOAD MORNING SHOW WINDOW"}))
        events.append(("idcart", {"cart": "ID%^", "text": "LEGAL ID", "len": "0010"}))
        minute = 0
        for block in range(4):
            for _ in range(3):
                song_number += 1
                artist = random.choice(ARTISTS)
                title = random.choice(TITLES)
                events.append(("song", Song("%04d" % (song_number % 9000 + 1000), artist, title,
                                            3, random.randint(0, 59), "0%d" % random.randint(1, 4))))
            if vt and block % 2 == 0:
                events.append(("vtcart", {"cart": "V##%d" % (block // 2 + 1), "len": "0015",
                                          "text": "VOICE TRACK LINK"}))
            if block == 1:
                events.append(("note", {"minute": "%02d" % 14, "text": "READ WEATHER"}))
                events.append(("merge", {"minute": "15"}))
            if block == 3:
                events.append(("note", {"minute": "%02d" % 44, "text": "TRAFFIC REPORT"}))
                events.append(("merge", {"minute": "45"}))
        hours.append(events)
    return hours


# ---- Selector / Music 1 export -------------------------------------------------------------

def selector_lines(day):
    out = []
    for events in day:
        for kind, e in events:
            if kind == "hour":
                line = pad("STARTHOUR", 15) + "%02d" % e["hour"]
                if e["vt"]:
                    line += "   VOICE TRACK" + e["code"]
                out.append(line)
            elif kind == "song":
                s = e
                out.append("&&" + pad(s.cart, 7) + pad(s.artist, 11) + " " + pad(s.title, 15) +
                           " " + s.type_code + "%02d:%02d" % (s.minutes, s.seconds) + pad(s.relay, 2))
            elif kind == "idcart":
                out.append("^^" + pad(e["cart"], 7) + pad(e["text"], 24) + "    " + "00" +
                           e["len"][:2] + ":" + e["len"][2:])
            elif kind == "vtcart":
                out.append("CART_VT " + pad(e["cart"], 4) + " " + e["len"] + " " + pad(e["text"], 24))
            elif kind == "merge":
                out.append("TRAFFIC MERGE" + e["minute"])
            elif kind == "directive":
                out.append("DIRECTIVE_" + e["type"] + " " + e["minute"] + " " + pad(e["param"], 4) +
                           " " + pad(e["text"], 29))
            elif kind == "function":
                out.append("FUNCTION_" + e["code"] + " " + e["minute"] + " " + pad(e["text"], 30))
            elif kind == "note":
                out.append("STARTLOGNOTE")
                out.append(pad(e["text"], 32) + e["minute"])
                out.append("STOPLOGNOTE")
    return out



# ---- Music Master export (types 1 and 2) ---------------------------------------------------

def at(line, col, text):
    """Puts text at 1-based column col of a line (a list of characters), growing it."""
    need = col - 1 + len(text)
    if len(line) < need:
        line.extend(" " * (need - len(line)))
    line[col - 1:col - 1 + len(text)] = list(text)
    return line


def music_master_lines(day, variant):
    out = []
    for events in day:
        for kind, e in events:
            line = []
            if kind == "hour":
                at(line, 1, "H")
                at(line, 3, "HOUR START")
                at(line, 28, "%02d" % e["hour"])
                if e["vt"]:
                    at(line, 32, "VOICE_TRACK" + e["code"])
            elif kind == "song":
                s = e
                at(line, 1, "M")
                at(line, 7, "%02d:%02d" % (s.minutes, s.seconds))
                at(line, 21, pad(s.cart, 4))
                at(line, 25, pad(s.artist, 11))
                at(line, 60, pad(s.title, 12))
                at(line, 100, s.type_code)
                at(line, 108, pad(s.relay, 4))
            elif kind == "idcart":
                at(line, 1, "W")
                at(line, 7, e["len"][:2] + ":" + e["len"][2:])
                at(line, 21, pad(e["cart"], 4))
                at(line, 25, pad(e["text"], 24))
                at(line, 100, "  00")
            elif kind == "vtcart":
                at(line, 1, "L")
                at(line, 4, "CART_VT " + pad(e["cart"], 4) + " " + e["len"] + " " + pad(e["text"], 24))
            elif kind == "merge":
                # Type 1 marks merge points with B lines; type 2 uses T (B is an event there).
                at(line, 1, "B" if variant == 1 else "T")
                at(line, 3, "BREAK")
                at(line, 13, e["minute"])
            elif kind == "directive":
                at(line, 1, "S")
                at(line, 4, "DIRECTIVE_" + e["type"] + " " + e["minute"] + " " + pad(e["param"], 4) +
                   " " + pad(e["text"], 29))
            elif kind == "function":
                at(line, 1, "L")
                at(line, 4, "FUNCTION_" + e["code"] + " " + e["minute"] + " " + pad(e["text"], 30))
            elif kind == "note":
                at(line, 1, "L" + e["minute"])
                at(line, 12, pad(e["text"], 24))
                if variant == 2:
                    out.append("".join(at([], 1, "B" + e["minute"] + " " * 8 + "SPONSOR MENTION")))
            out.append("".join(line).rstrip())
    return out


# ---- POWERGOLD export ----------------------------------------------------------------------

def powergold_lines(day):
    out = [" EVENT... SCHEDULED ITEMS", "-" * 80]
    for events in day:
        for kind, e in events:
            line = []
            if kind == "hour":
                at(line, 2, "HOUR %02d" % e["hour"])
                at(line, 53, "DCS_HR")
                if e["vt"]:
                    at(line, 62, "VOICE TRACK" + e["code"])
                at(line, 129, "%02d" % e["hour"])
            elif kind == "song":
                s = e
                at(line, 1, pad(s.title, 12))
                at(line, 27, pad(s.artist, 11))
                at(line, 60, pad(s.cart, 4))
                at(line, 102, "%02d:%02d" % (s.minutes, s.seconds))
                at(line, 113, s.type_code)
                at(line, 116, "1")
            elif kind == "idcart":
                at(line, 1, pad(e["text"], 26))
                at(line, 60, pad(e["cart"], 4))
                at(line, 102, e["len"][:2] + ":" + e["len"][2:])
                at(line, 113, "00")
            elif kind == "vtcart":
                at(line, 2, "CART_VT " + pad(e["cart"], 4) + " " + e["len"] + " " + pad(e["text"], 24))
            elif kind == "merge":
                at(line, 2, "TRAFFIC MERGE")
                at(line, 70, e["minute"])
            elif kind == "directive":
                at(line, 2, "DIRECTIVE_" + e["type"] + " " + e["minute"] + " " + pad(e["param"], 4) +
                   " " + pad(e["text"], 29))
            elif kind == "function":
                at(line, 2, "FUNCTION_" + e["code"] + " " + e["minute"] + " " + pad(e["text"], 30))
            elif kind == "note":
                at(line, 2, pad(e["text"], 23))
            out.append("".join(line).rstrip())
        out.append("-" * 80)
    return out


# ---- Music Pro export ----------------------------------------------------------------------

def music_pro_lines(day):
    out = []
    for events in day:
        for kind, e in events:
            if kind == "hour":
                out.append("D   HOU" + ("voice_track" + e["code"] if e["vt"] else "R START"))
            elif kind == "song":
                s = e
                out.append("C0000:00" + pad(s.cart, 4) + pad(s.title + " - " + s.artist, 26) +
                           "%02d%02d" % (s.minutes, s.seconds) + s.type_code + rpad(s.relay, 4))
            elif kind == "idcart":
                out.append("C0000:00" + pad(e["cart"], 4) + pad(e["text"], 26) + e["len"] + "00")
            elif kind == "vtcart":
                out.append("D   CART_VT " + pad(e["cart"], 4) + " " + e["len"] + " " + pad(e["text"], 24))
            elif kind == "merge":
                out.append("D   TRAFFIC_MERGE" + e["minute"])
            elif kind == "directive":
                out.append("D   DIRECTIVE_" + e["type"] + " " + e["minute"] + " " + pad(e["param"], 4) +
                           " " + pad(e["text"], 29))
            elif kind == "function":
                out.append("D   FUNCTION_" + e["code"] + " " + e["minute"] + " " + pad(e["text"], 30))
            elif kind == "note":
                out.append("D   LOG" + pad(e["text"], 24))
    return out


# ---- Results 98 log (DCS generic log with "@" commands) ------------------------------------

def results98_records(day):
    records = [dcs("I0000" + pad("RESULTS EXPORT", 35))]
    for events in day:
        hour = 0
        second = 0
        for kind, e in events:
            if kind == "hour":
                hour = e["hour"]
                hh = "%02d00" % hour
                records.append(dcs("L" + hh + "@HM" + (e["code"] if e["vt"] else "00")))
            elif kind == "song":
                s = e
                second += 1
                records.append(dcs("C%02d00:%02d" % (hour, second % 60) + pad(s.cart, 4) +
                                   pad(s.title + " - " + s.artist, 26) +
                                   "%02d%02d " % (s.minutes, s.seconds) + rpad(s.type_code, 4)))
            elif kind == "idcart":
                records.append(dcs("C%02d00:00" % hour + pad(e["cart"].replace("%^", "1" + "C123456789AB"[hour % 12]), 4) +
                                   pad(e["text"], 26) + e["len"] + " "))
            elif kind == "vtcart":
                records.append(dcs("L%02d00" % hour + "@VT" + pad(e["cart"], 4) + e["len"] + pad(e["text"], 12)))
            elif kind == "merge":
                records.append(dcs("L%02d%s" % (hour, e["minute"]) + "@TM" + e["minute"]))
            elif kind == "directive":
                records.append(dcs("L%02d%s" % (hour, e["minute"]) + "@DD" + e["type"] + e["minute"] +
                                   pad(e["param"], 4) + pad(e["text"], 12)))
                later = "%02d" % (int(e["minute"]) + 1)
                records.append(dcs("L%02d%s" % (hour, later) + "@DW" + "03" + later +
                                   pad("WINDOW THREE", 16)))
            elif kind == "function":
                records.append(dcs("L%02d%s" % (hour, e["minute"]) + "@DF" + e["code"] + e["minute"] +
                                   pad(e["text"], 16)))
            elif kind == "note":
                records.append(dcs("L%02d%s" % (hour, e["minute"]) + e["text"]))
    return records


# ---- Traffic log (DCS generic log) ---------------------------------------------------------

def dcs(record):
    record = pad(record, 67)
    assert len(record) == 67
    return record + "\r\n"


def traffic_log(day):
    records = [dcs("I0000" + pad("DEMO TRAFFIC EXPORT 03/07/11", 35) + "TRAFFIC 2.1")]
    spot = 0
    for hour in range(24):
        for minute in BREAK_MINUTES:
            hhmm = "%02d%02d" % (hour, minute)
            count = 3 if minute == 15 else 4
            for i in range(count):
                spot += 1
                if hour == 12 and minute == 45 and i == 3:
                    cart = "****"  # an unsold slot
                    desc = "OPEN AVAIL"
                elif hour in VOICE_TRACKED_HOURS and i == 0:
                    cart = "P%^1"  # promo, hour-coded
                    desc = "STATION PROMO"
                else:
                    cart = "%04d" % (5000 + spot % 300)
                    desc = SPONSORS[spot % len(SPONSORS)]
                rec = ("C" + hhmm + ":%02d" % (i * 30 % 60) + cart + pad(desc, 26) + "0030 " +
                       rpad("1", 4) + rpad("%d" % (100 + spot % 50), 6) + "  " + "PC%02d" % (spot % 99))
                records.append(dcs(rec))
            if hour == 8 and minute == 15:
                records.append(dcs("D" + hhmm + "LS" + "0815" + " " * 20 + pad("CBSI SYNC", 29)))
                records[-1] = dcs(("D" + hhmm + "LS0815").ljust(31) + "CBSI NETWORK JOIN")
            records.append(dcs("L" + hhmm + "RTM"))
    return records


# ---- Inventory -----------------------------------------------------------------------------

def day_seconds(y, m, d):
    import datetime
    days = (datetime.date(y, m, d) - datetime.date(1899, 12, 30)).days
    return (days - 25569) * 86400 + 28800


def inventory(day):
    carts = {}
    for events in day:
        for kind, e in events:
            if kind == "song":
                carts[e.cart] = (pad(e.title, 25), (e.minutes * 60 + e.seconds) * 100 + 40)
    for spot in range(300):
        carts["%04d" % (5000 + spot)] = (pad(SPONSORS[spot % len(SPONSORS)] + " SPOT", 25), 3000)
    for h in "C123456789AB":
        carts["ID1" + h] = ("LEGAL ID MONDAY " + h + " " * 9, 1000)
        carts["P1%s1" % h] = ("PROMO HOUR " + h + " " * 14, 3000)
    for code in range(1, 13):
        for n in (1, 2):
            carts["V%02d%d" % (code, n)] = ("VOICE LINK %02d-%d" % (code, n) + " " * 10, 1500)
    # A few carts the log uses are missing from the inventory, and some are out of date.
    missing = sorted(c for c in carts if c.isdigit() and int(c) < 5000)[:3]
    for c in missing:
        del carts[c]
    del carts["5007"]
    expired = sorted(c for c in carts if c.isdigit())[5:8]
    start = day_seconds(2010, 1, 1)
    end = day_seconds(2012, 12, 31)
    blob = b""
    for cart in sorted(carts):
        title, length = carts[cart]
        stop = day_seconds(2011, 2, 28) if cart in expired else end
        blob += (cart.encode("cp1252").ljust(9, b"\0") + title.strip().encode("cp1252").ljust(25, b"\0")
                 + b"\0" * 9 + struct.pack("<iii", length, start, stop))
    return blob


def write(path, text_lines=None, data=None):
    with open(path, "wb") as f:
        if data is not None:
            f.write(data)
        else:
            f.write("".join(text_lines).encode("cp1252"))


def main():
    day = build_day()
    os.makedirs(os.path.join(HERE, "traffic"), exist_ok=True)
    write(os.path.join(HERE, "traffic", MMDDYY + "S1.LOG"), traffic_log(day))
    write(os.path.join(HERE, "CMINV01.DAT"), data=inventory(day))

    crlf = lambda lines: [l + "\r\n" for l in lines]
    music = {
        ("selector", MMDDYY + ".ASC"): crlf(selector_lines(day)),
        ("music1", MMDDYY + ".ASC"): crlf(selector_lines(day)),
        ("musicmaster1", MMDDYYYY + ".ASC"): crlf(music_master_lines(day, 1)),
        ("musicmaster2", MMDDYYYY + ".ASC"): crlf(music_master_lines(day, 2)),
        ("powergold", MMDDYY + ".ASC"): crlf(powergold_lines(day)),
        ("musicpro", MMDDYY + ".ASC"): crlf(music_pro_lines(day)),
        ("results98", MMDDYY + "S1.LOG"): results98_records(day),
    }
    for (folder, name), lines in music.items():
        os.makedirs(os.path.join(HERE, folder, "music"), exist_ok=True)
        write(os.path.join(HERE, folder, "music", name), lines)


if __name__ == "__main__":
    main()
