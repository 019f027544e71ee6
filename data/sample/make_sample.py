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
        if hour == 6:
            events.append(("directive", {"type": "LW", "minute": "01", "param": "01",
                                         "text": "LOAD MORNING SHOW WINDOW"}))
        events.append(("function", {"code": "01", "minute": "00", "text": "TOP OF HOUR ID"}))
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
    station = os.path.join(HERE, "selector")
    os.makedirs(os.path.join(station, "music"), exist_ok=True)
    os.makedirs(os.path.join(HERE, "traffic"), exist_ok=True)
    write(os.path.join(station, "music", MMDDYY + ".ASC"),
          [l + "\r\n" for l in selector_lines(day)])
    write(os.path.join(HERE, "traffic", MMDDYY + "S1.LOG"), traffic_log(day))
    write(os.path.join(HERE, "CMINV01.DAT"), data=inventory(day))


if __name__ == "__main__":
    main()
