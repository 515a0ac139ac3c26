#!/usr/bin/env python3
"""Builds data/timezone.ini from the system's IANA time-zone database.

Every zone of tzdata.zi (its "Z" lines; "L" lines are links) contributes the rule in the
footer of its TZif file: the POSIX TZ string that holds after the file's last explicit
transition. That rule is turned into the day-based daylight model of our zone table:

  mode 0  no daylight saving,
  mode 1  weekday rule: month, day of week (0 = Sunday), occurrence 1-4 or 0 = last,
  mode 2  fixed dates: month and day.

The model switches at the start of a local standard day, so a transition is placed on the
day whose local noon first lies on the new side of it. Zones with the same standard offset
and the same model rule share one section. Run with --check to compare the model against
Python's zoneinfo for every zone. Standard library only.
"""

import argparse
import datetime as dt
import math
import os
import struct
import sys
import zoneinfo

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_OUTPUT = os.path.join(REPO, "data", "timezone.ini")

# Years over which a rule that the model can only approximate is fitted: 28 consecutive
# years inside 1901-2099 hold every combination of weekday of 1 January and leap year.
FIT_YEARS = range(2025, 2053)
# The years that matter most: the database's release year and the next one. A fitted rule
# is first chosen to be right in these; the self-check compares every hour of them.
# Set from the database version by main().
CHECK_YEARS = (2026, 2027)
# The longest INI line our reader keeps; longer IANA lists continue in "iana2", "iana3", ...
MAX_LINE = 255
MAX_KEY = 5
MAX_NAME = 40

# Hand-chosen key and name for the section that holds the given IANA zone, in priority order.
CURATED = [
    ("Etc/GMT+12", "UT-12", "UTC-12 (Baker Island)"),
    ("Pacific/Pago_Pago", "SST", "Samoa (US), Niue, Midway"),
    ("Pacific/Honolulu", "HAW", "Hawaii, Tahiti, Cook Islands"),
    ("America/Adak", "USHA", "US Aleutian Islands"),
    ("Pacific/Marquesas", "MARQ", "Marquesas Islands"),
    ("America/Anchorage", "USAK", "US Alaska"),
    ("Pacific/Gambier", "UTC-9", "UTC-9 (Gambier Islands)"),
    ("America/Los_Angeles", "USP", "US Pacific, Canada Pacific"),
    ("Pacific/Pitcairn", "UTC-8", "UTC-8 (Pitcairn Islands)"),
    ("America/Denver", "USM", "US Mountain, Canada Mountain"),
    ("America/Phoenix", "MST", "British Columbia, Arizona, Yukon"),
    ("America/Chicago", "USC", "US Central, Canada Central"),
    ("America/Mexico_City", "CAM", "Mexico, Central America, Alberta"),
    ("Pacific/Easter", "EAST", "Easter Island"),
    ("America/New_York", "USE", "US Eastern, Canada Eastern, Cuba"),
    ("America/Bogota", "COL", "Colombia, Peru, Panama, Manitoba"),
    ("America/Halifax", "ATL", "Atlantic Canada, Bermuda"),
    ("America/Caracas", "CARIB", "Caribbean, Venezuela, Bolivia"),
    ("America/Santiago", "CHILE", "Chile"),
    ("America/St_Johns", "NFLD", "Newfoundland"),
    ("America/Sao_Paulo", "BRA", "Brazil East, Argentina, Uruguay"),
    ("America/Miquelon", "SPM", "St Pierre and Miquelon"),
    ("America/Noronha", "UTC-2", "UTC-2 (Fernando de Noronha)"),
    ("America/Nuuk", "GRL", "Greenland"),
    ("Atlantic/Cape_Verde", "CPV", "Cape Verde"),
    ("Atlantic/Azores", "AZO", "Azores"),
    ("Etc/UTC", "UTC", "UTC, Iceland, West Africa, Morocco"),
    ("Europe/London", "UK", "UK, Ireland, Portugal"),
    ("Antarctica/Troll", "TROLL", "Troll Station (Antarctica)"),
    ("Africa/Lagos", "WAT", "West Central Africa, Algeria, Tunisia"),
    ("Europe/Berlin", "CET", "Central Europe"),
    ("Africa/Johannesburg", "CAT", "Southern Africa, Libya, Kaliningrad"),
    ("Europe/Athens", "EET", "Eastern Europe"),
    ("Africa/Cairo", "EGY", "Egypt"),
    ("Asia/Jerusalem", "ISR", "Israel"),
    ("Asia/Gaza", "PAL", "Palestine"),
    ("Europe/Moscow", "MSK", "Moscow, Turkey, Arabia, East Africa"),
    ("Asia/Tehran", "IRAN", "Iran"),
    ("Asia/Dubai", "GULF", "Gulf, Caucasus, Samara, Mauritius"),
    ("Asia/Kabul", "AFG", "Afghanistan"),
    ("Asia/Karachi", "PAK", "Pakistan, Kazakhstan, Uzbekistan"),
    ("Asia/Kolkata", "IND", "India, Sri Lanka"),
    ("Asia/Kathmandu", "NEP", "Nepal"),
    ("Asia/Dhaka", "BGD", "Bangladesh, Bhutan, Omsk"),
    ("Asia/Yangon", "MMR", "Myanmar, Cocos Islands"),
    ("Asia/Bangkok", "ICT", "Indochina, Java, Krasnoyarsk"),
    ("Asia/Shanghai", "CHN", "China, Singapore, Western Australia"),
    ("Australia/Eucla", "EUCLA", "Eucla (Australia)"),
    ("Asia/Tokyo", "JPN", "Japan, Korea"),
    ("Australia/Darwin", "AUSN", "Australia Northern Territory"),
    ("Australia/Adelaide", "AUSC", "South Australia"),
    ("Australia/Brisbane", "AUSQ", "Queensland, Guam, Vladivostok"),
    ("Australia/Sydney", "AUSE", "New South Wales, Victoria, Tasmania"),
    ("Australia/Lord_Howe", "LHI", "Lord Howe Island"),
    ("Pacific/Guadalcanal", "SLB", "Solomon Is, New Caledonia, Magadan"),
    ("Pacific/Norfolk", "NFK", "Norfolk Island"),
    ("Pacific/Fiji", "FIJI", "Fiji, Kamchatka, Marshall Islands"),
    ("Pacific/Auckland", "NZ", "New Zealand"),
    ("Pacific/Chatham", "CHAT", "Chatham Islands"),
    ("Pacific/Tongatapu", "TONGA", "Tonga, Samoa, Tokelau"),
    ("Pacific/Kiritimati", "LINE", "Line Islands (Kiribati)"),
]


# ---------------------------------------------------------------------------------------
# Reading the database


def read_zone_names(zoneinfo_dir):
    """Canonical zone names (the Zone lines of tzdata.zi) and the database version."""
    names, version = [], "unknown"
    with open(os.path.join(zoneinfo_dir, "tzdata.zi"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("# version "):
                version = line.split()[2]
            elif line.startswith("Z "):
                names.append(line.split()[1])
    return sorted(names), version


def read_footer(path):
    """The POSIX TZ string at the end of a version 2+ TZif file ("" when it has none)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"TZif":
        raise ValueError(f"{path}: not a TZif file")
    if data[4:5] not in (b"2", b"3", b"4"):
        return ""

    def block_end(start, time_size):
        isut, isstd, leap, timecnt, typecnt, charcnt = struct.unpack(">6l", data[start + 20 : start + 44])
        return (start + 44 + timecnt * time_size + timecnt + typecnt * 6 + charcnt
                + leap * (time_size + 4) + isstd + isut)

    footer = data[block_end(block_end(0, 4), 8) :]
    parts = footer.split(b"\n")
    return parts[1].decode("ascii") if len(parts) >= 3 else ""


# ---------------------------------------------------------------------------------------
# POSIX TZ strings


class PosixRule:
    """A parsed TZ string; offsets in seconds east of Greenwich, times in seconds."""

    def __init__(self, text):
        self.text = text
        self.pos = 0
        self.std_name = self._name()
        self.std_offset = -self._offset()
        self.dst_name = None
        self.dst_offset = None
        self.start = self.end = None
        if self.pos < len(text):
            self.dst_name = self._name()
            if self.pos < len(text) and text[self.pos] != ",":
                self.dst_offset = -self._offset()
            else:
                self.dst_offset = self.std_offset + 3600
            if self.pos < len(text):
                self._expect(",")
                self.start = self._date_time()
                self._expect(",")
                self.end = self._date_time()
            else:  # the customary default of POSIX implementations: US rules
                self.start = ("M", 3, 2, 0, 7200)
                self.end = ("M", 11, 1, 0, 7200)
        if self.pos != len(text):
            raise ValueError(f"cannot read TZ string {text!r}")

    def _expect(self, ch):
        if self.text[self.pos : self.pos + 1] != ch:
            raise ValueError(f"cannot read TZ string {self.text!r}: expected {ch!r} at {self.pos}")
        self.pos += 1

    def _name(self):
        t = self.text
        if t[self.pos : self.pos + 1] == "<":
            end = t.index(">", self.pos)
            name = t[self.pos + 1 : end]
            self.pos = end + 1
            return name
        start = self.pos
        while self.pos < len(t) and t[self.pos].isalpha():
            self.pos += 1
        if self.pos - start < 3:
            raise ValueError(f"cannot read TZ string {t!r}: bad name")
        return t[start : self.pos]

    def _offset(self):
        """[+-]hh[:mm[:ss]] in seconds, sign as written."""
        t = self.text
        sign = 1
        if t[self.pos : self.pos + 1] in ("+", "-"):
            sign = -1 if t[self.pos] == "-" else 1
            self.pos += 1
        fields = [self._number()]
        while len(fields) < 3 and t[self.pos : self.pos + 1] == ":":
            self.pos += 1
            fields.append(self._number())
        fields += [0] * (3 - len(fields))
        return sign * (fields[0] * 3600 + fields[1] * 60 + fields[2])

    def _number(self):
        start = self.pos
        while self.pos < len(self.text) and self.text[self.pos].isdigit():
            self.pos += 1
        if start == self.pos:
            raise ValueError(f"cannot read TZ string {self.text!r}: number expected at {start}")
        return int(self.text[start : self.pos])

    def _date_time(self):
        t = self.text
        if t[self.pos] == "M":
            self.pos += 1
            month = self._number()
            self._expect(".")
            week = self._number()
            self._expect(".")
            weekday = self._number()
            date = ("M", month, week, weekday)
        elif t[self.pos] == "J":
            self.pos += 1
            date = ("J", self._number())
        else:
            date = ("N", self._number())
        seconds = 7200
        if t[self.pos : self.pos + 1] == "/":
            self.pos += 1
            seconds = self._offset()
        return date + (seconds,)


def posix_date(rule, year):
    """The calendar day of a transition rule in a year (the time of day is not applied)."""
    kind = rule[0]
    if kind == "M":
        _, month, week, weekday, _ = rule
        first = dt.date(year, month, 1)
        day = first + dt.timedelta(days=(weekday - sunday_based(first)) % 7 + 7 * (week - 1))
        if week == 5:
            while day.month != month:
                day -= dt.timedelta(days=7)
        return day
    if kind == "J":  # 1..365, 29 February never counted
        return dt.date(year, *month_day_of_julian(rule[1]))
    return dt.date(year, 1, 1) + dt.timedelta(days=rule[1])  # "n": 0..365, 29 February counted


def posix_utc_offset(p, utc):
    """Offset east of Greenwich in seconds that a TZ string itself gives at a universal instant."""
    if p.dst_name is None:
        return p.std_offset
    changes = []
    for year in (utc.year - 1, utc.year, utc.year + 1):
        start = dt.datetime.combine(posix_date(p.start, year), dt.time()) + dt.timedelta(
            seconds=p.start[-1] - p.std_offset)
        end = dt.datetime.combine(posix_date(p.end, year), dt.time()) + dt.timedelta(
            seconds=p.end[-1] - p.dst_offset)
        changes += [(start, p.dst_offset), (end, p.std_offset)]
    changes.sort()
    offset = p.std_offset if changes[0][1] == p.dst_offset else p.dst_offset
    for when, after in changes:
        if when <= utc:
            offset = after
    return offset


def month_day_of_julian(n):
    day = dt.date(2001, 1, 1) + dt.timedelta(days=n - 1)
    return day.month, day.day


def sunday_based(day):
    """Day of week with 0 = Sunday."""
    return (day.weekday() + 1) % 7


# ---------------------------------------------------------------------------------------
# The day-based model


class ModelRule:
    """One zone rule as our table holds it: hours east, mode and boundary fields."""

    def __init__(self, offset_min, mode=0, bias_min=60, start=(0, 0, 0, 0), end=(0, 0, 0, 0)):
        self.offset_min = offset_min
        self.mode = mode
        self.bias_min = bias_min if mode else 0
        # (month, day, day of week, occurrence); unused fields 0
        self.start = tuple(start) if mode else (0, 0, 0, 0)
        self.end = tuple(end) if mode else (0, 0, 0, 0)

    def signature(self):
        return (self.offset_min, self.mode, self.bias_min, self.start, self.end)


def boundary_date(mode, boundary, year):
    """The boundary day of the model for a year (the day arithmetic of our zone table)."""
    month, day, weekday, occurrence = boundary
    if mode == 2:
        return dt.date(year, month, 1) + dt.timedelta(days=day - 1)
    first = dt.date(year, month, 1)
    if occurrence == 0:
        last = dt.date(year + month // 12, month % 12 + 1, 1) - dt.timedelta(days=1)
        return last - dt.timedelta(days=(sunday_based(last) - weekday) % 7)
    return first + dt.timedelta(days=(weekday - sunday_based(first)) % 7 + 7 * (occurrence - 1))


def model_in_daylight(rule, local_standard_date):
    """Daylight decision of the model for a local standard date."""
    if rule.mode == 0:
        return False
    year = local_standard_date.year
    s = boundary_date(rule.mode, rule.start, year).toordinal()
    e = boundary_date(rule.mode, rule.end, year).toordinal()
    # Boundaries that run past the end of December stay in the day-of-year count of the year.
    d = local_standard_date.toordinal()
    if s <= e:
        return s <= d < e
    return d >= s or d < e


def model_utc_offset_min(rule, utc):
    """Offset from universal time in minutes that the model gives at a universal instant."""
    local_standard = utc + dt.timedelta(minutes=rule.offset_min)
    if model_in_daylight(rule, local_standard.date()):
        return rule.offset_min + rule.bias_min
    return rule.offset_min


def effective_day(rule, year, time_standard_s):
    """The day whose local standard noon is the first one on the new side of a transition."""
    day = posix_date(rule, year)
    return day + dt.timedelta(days=math.ceil((time_standard_s - 12 * 3600) / 86400))


def candidates(mode):
    if mode == 1:
        for month in range(1, 13):
            for weekday in range(7):
                for occurrence in (1, 2, 3, 4, 0):
                    yield (month, 0, weekday, occurrence)
    else:
        for month in range(1, 13):
            for day in range(1, 32):
                yield (month, day, 0, 0)


def direct_boundary(rule, mode):
    """The literal translation of a POSIX date into the model, or None."""
    if mode == 1 and rule[0] == "M":
        _, month, week, weekday, _ = rule
        return (month, 0, weekday, 0 if week == 5 else week)
    if mode == 2 and rule[0] == "J":
        month, day = month_day_of_julian(rule[1])
        return (month, day, 0, 0)
    if mode == 2 and rule[0] == "N":
        day = dt.date(2001, 1, 1) + dt.timedelta(days=rule[1])
        return (day.month, day.day, 0, 0)
    return None


def fit_boundary(rule, time_standard_s, mode):
    """Best model boundary for one transition: (boundary, years matched, years tried)."""
    wanted = {y: effective_day(rule, y, time_standard_s) for y in FIT_YEARS}

    def score(boundary):
        try:
            right = [y for y in FIT_YEARS if boundary_date(mode, boundary, y) == wanted[y]]
        except ValueError:
            return (False,) * len(CHECK_YEARS) + (-1,)
        return tuple(y in right for y in CHECK_YEARS) + (len(right),)

    best = direct_boundary(rule, mode)
    best_score = score(best) if best else (False,) * len(CHECK_YEARS) + (-1,)
    if best_score[-1] < len(FIT_YEARS):
        for boundary in candidates(mode):
            s = score(boundary)
            if s > best_score:
                best, best_score = boundary, s
    return best, best_score[-1], len(FIT_YEARS)


class Conversion:
    """A zone's footer turned into a model rule, with notes on what could not be kept."""

    def __init__(self, zone, footer, rule, notes, approximate=False):
        self.zone = zone
        self.footer = footer
        self.rule = rule
        self.notes = notes
        self.approximate = approximate  # the model's boundary days differ in some years


def convert(zone, footer):
    notes = []
    if not footer:
        info = zoneinfo.ZoneInfo(zone)
        offset = info.utcoffset(dt.datetime(CHECK_YEARS[0], 1, 1))
        notes.append("TZif file has no footer: the offset in force on 1 January is kept, no daylight saving")
        return Conversion(zone, footer, ModelRule(int(offset.total_seconds()) // 60), notes)
    p = PosixRule(footer)
    if p.dst_name is None:
        return Conversion(zone, footer, ModelRule(p.std_offset // 60), notes)

    std_offset, dst_offset = p.std_offset, p.dst_offset
    start, end = p.start, p.end
    if dst_offset < std_offset:
        # Negative daylight saving (winter time as the "daylight" period): keep the same civil
        # time with the summer offset as daylight saving of the winter offset.
        notes.append("negative daylight saving turned round: the winter offset is the standard time")
        std_offset, dst_offset = dst_offset, std_offset
        start, end = end, start
    bias = dst_offset - std_offset
    # The start time is given in standard time, the end time in daylight time.
    start_std_s = start[-1]
    end_std_s = end[-1] - bias

    permanent = all(
        effective_day(start, y, start_std_s) == dt.date(y, 1, 1)
        and effective_day(end, y, end_std_s) >= dt.date(y + 1, 1, 1)
        for y in FIT_YEARS)
    if permanent:
        notes.append("daylight saving all year: kept as standard time at the daylight offset")
        return Conversion(zone, footer, ModelRule(dst_offset // 60), notes)

    best = None
    for mode in (1, 2):
        s_b, s_ok, n = fit_boundary(start, start_std_s, mode)
        e_b, e_ok, _ = fit_boundary(end, end_std_s, mode)
        prefer = (start[0] == "M") == (mode == 1)
        key = (s_ok + e_ok, prefer)
        if best is None or key > best[0]:
            best = (key, mode, s_b, s_ok, e_b, e_ok, n)
    _, mode, s_b, s_ok, e_b, e_ok, n = best
    approximate = s_ok < n or e_ok < n
    for what, rule, t, boundary, ok in (("start", start, start_std_s, s_b, s_ok),
                                        ("end", end, end_std_s, e_b, e_ok)):
        if boundary != direct_boundary(rule, mode) or ok < n:
            notes.append(f"{what} {describe_posix(rule)} -> {describe_boundary(mode, boundary)}"
                         f" (right in {ok} of {n} years {FIT_YEARS.start}-{FIT_YEARS.stop - 1}"
                         f"{years_wrong(rule, t, mode, boundary)})")
    return Conversion(zone, footer, ModelRule(std_offset // 60, mode, bias // 60, s_b, e_b), notes,
                      approximate)


def years_wrong(rule, time_standard_s, mode, boundary):
    wrong = [y for y in FIT_YEARS if boundary_date(mode, boundary, y) != effective_day(rule, y, time_standard_s)]
    return "; wrong in " + ", ".join(map(str, wrong)) if wrong else ""


WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
MONTHS = ["", "January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]
ORDINALS = ["last", "first", "second", "third", "fourth", "fifth"]


def describe_posix(rule):
    t = rule[-1]
    time = f"{'-' if t < 0 else ''}{abs(t) // 3600}:{abs(t) % 3600 // 60:02d}"
    if rule[0] == "M":
        _, month, week, weekday, _ = rule
        return f"{ORDINALS[0 if week == 5 else week]} {WEEKDAYS[weekday]} of {MONTHS[month]} at {time}"
    return f"{rule[0]}{rule[1]} at {time}"


def describe_boundary(mode, boundary):
    month, day, weekday, occurrence = boundary
    if mode == 2:
        return f"{day} {MONTHS[month]}"
    return f"{ORDINALS[occurrence]} {WEEKDAYS[weekday]} of {MONTHS[month]}"


# ---------------------------------------------------------------------------------------
# Sections


class Section:
    def __init__(self, rule):
        self.rule = rule
        self.zones = []
        self.key = None
        self.name = None


def offset_text(minutes):
    sign = "+" if minutes >= 0 else "-"
    h, m = divmod(abs(minutes), 60)
    return f"{sign}{h}" + (f":{m:02d}" if m else "")


def generated_key(rule):
    """A key from the offset: "UTC-9", "UT+11", "U+545"; with daylight saving "D-9", "D+10", "D+545"."""
    m = rule.offset_min
    h, mm = divmod(abs(m), 60)
    sign = "+" if m >= 0 else "-"
    digits = f"{h}{mm:02d}" if mm else f"{h}"
    if rule.mode:
        key = f"D{sign}{digits}"
    elif m == 0:
        key = "UTC"
    elif mm == 0:
        key = f"UTC{sign}{h}" if h < 10 else f"UT{sign}{h}"
    else:
        key = f"U{sign}{digits}"
    return key if len(key) <= MAX_KEY else ("DST" if rule.mode else "STD")


def generated_name(section):
    places = [z.split("/")[-1].replace("_", " ") for z in section.zones if not z.startswith("Etc/")]
    name = "UTC" + (offset_text(section.rule.offset_min) if section.rule.offset_min else "")
    if section.rule.mode:
        name += " with daylight saving"
    if places:
        shown = []
        for place in places:
            candidate = f"{name} ({', '.join(shown + [place])})"
            if len(candidate) > MAX_NAME:
                break
            shown.append(place)
        if shown:
            name = f"{name} ({', '.join(shown)})"
    return name[:MAX_NAME]


def build_sections(conversions):
    by_signature = {}
    for c in conversions:
        sig = c.rule.signature()
        if sig not in by_signature:
            by_signature[sig] = Section(c.rule)
        by_signature[sig].zones.append(c.zone)
    sections = list(by_signature.values())
    zone_section = {z: s for s in sections for z in s.zones}
    used = set()
    for zone, key, name in CURATED:
        s = zone_section.get(zone)
        if s is None:
            print(f"warning: curated zone {zone} is not in the database", file=sys.stderr)
            continue
        if s.key is not None:
            print(f"warning: {zone} shares section {s.key} with another curated zone; {key} unused",
                  file=sys.stderr)
            continue
        s.key, s.name = key, name
        used.add(key.upper())
    for s in sections:
        if s.key is None:
            base = key = generated_key(s.rule)
            n = 1
            while key.upper() in used:
                n += 1
                key = base[: MAX_KEY - len(str(n))] + str(n)
            s.key, s.name = key, generated_name(s)
            used.add(key.upper())
        assert len(s.key) <= MAX_KEY and len(s.name) <= MAX_NAME, (s.key, s.name)
    sections.sort(key=lambda s: (s.rule.offset_min, s.rule.mode, s.key))
    return sections


def hours_text(minutes):
    return f"{minutes / 60:.2f}"


def iana_lines(zones):
    """Key/value pairs "iana", "iana2", ... each within the INI line limit."""
    lines, current = [], []
    for zone in zones:
        key = "iana" if not lines else f"iana{len(lines) + 1}"
        if current and len(key) + 1 + len(" ".join(current + [zone])) > MAX_LINE:
            lines.append(" ".join(current))
            current = []
        current.append(zone)
    if current:
        lines.append(" ".join(current))
    return [("iana" if i == 0 else f"iana{i + 1}", v) for i, v in enumerate(lines)]


def write_ini(path, sections, version):
    out = [
        "; Time-zone rules, one section per zone key, generated by tools/tzgen/tzgen.py from the",
        f"; IANA time zone database {version} (public domain). See tools/tzgen/README.md.",
        "; \"iana\" (continued in \"iana2\", \"iana3\", ...) lists, separated by blanks, the IANA zones",
        "; each section stands for.",
        "",
        "[General]",
        "source=IANA time zone database (public domain)",
        f"tzdata={version}",
        "",
    ]
    for s in sections:
        r = s.rule
        out.append(f"[{s.key}]")
        out.append(f"name={s.name}")
        out.append(f"time={hours_text(r.offset_min)}")
        if r.mode == 0:
            out.append("Daylight=no")
        else:
            out.append("Daylight=" + ("yes" if r.mode == 1 else "fixed date"))
            for end, (month, day, weekday, occurrence) in (("start", r.start), ("end", r.end)):
                out.append(f"Daylight {end} month={month}")
                if r.mode == 2:
                    out.append(f"Daylight {end} day={day}")
                else:
                    out.append(f"Daylight {end} day of week={weekday}")
                    out.append(f"Daylight {end} occurence={occurrence}")
            out.append(f"daylight bias={hours_text(r.bias_min)}")
        for key, value in iana_lines(sorted(s.zones)):
            out.append(f"{key}={value}")
        out.append("")
    for line in out:
        assert len(line) <= MAX_LINE, line
    with open(path + ".tmp", "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out))
    os.replace(path + ".tmp", path)


# ---------------------------------------------------------------------------------------
# Self-check against zoneinfo


def check(conversions, sections):
    """Compare the model with zoneinfo every hour and at every local standard noon of CHECK_YEARS.

    A difference is the model's own when the footer rule itself agrees with zoneinfo there; where
    zoneinfo departs from the footer the database lists other changes before the footer rule
    takes over, and the difference is reported as such. Returns the number of zones whose model
    differs at a local noon although its rule was translated exactly.
    """
    section_of = {z: s for s in sections for z in s.zones}
    first = dt.datetime(CHECK_YEARS[0], 1, 1)
    hours = int((dt.datetime(CHECK_YEARS[-1] + 1, 1, 1) - first).total_seconds() // 3600)
    utc = dt.timezone.utc
    failures = 0
    by_key = {}
    for c in conversions:
        info = zoneinfo.ZoneInfo(c.zone)
        rule = c.rule
        footer = PosixRule(c.footer) if c.footer else None
        key = section_of[c.zone].key

        def compare(instant):
            """None when the model agrees, else "model" or "database"."""
            real = int(instant.replace(tzinfo=utc).astimezone(info).utcoffset().total_seconds())
            if real == model_utc_offset_min(rule, instant) * 60:
                return None
            if footer is not None and posix_utc_offset(footer, instant) != real:
                return "database"
            return "model"

        counts = {"model": 0, "database": 0}
        database_span = []
        for h in range(hours):
            instant = first + dt.timedelta(hours=h)
            cause = compare(instant)
            if cause:
                counts[cause] += 1
                if cause == "database":
                    database_span.append(instant.date())
        model_noons = []
        day = first.date()
        while day.year <= CHECK_YEARS[-1]:
            instant = dt.datetime.combine(day, dt.time(12)) - dt.timedelta(minutes=rule.offset_min)
            if compare(instant) == "model":
                model_noons.append(day)
            day += dt.timedelta(days=1)
        if counts["model"]:
            by_key.setdefault((key, counts["model"]), []).append(c.zone)
        if database_span:
            print(f"DATABASE  {c.zone} [{key}]: the footer \"{c.footer}\" is not yet in force in"
                  f" {counts['database']} hours between {database_span[0]} and {database_span[-1]}")
        if model_noons:
            failures += 0 if c.approximate else 1
            days = ", ".join(str(d) for d in model_noons[:6]) + (" ..." if len(model_noons) > 6 else "")
            print(f"NOON      {c.zone} [{key}]: {len(model_noons)} local noons differ: {days}"
                  + ("; an approximated rule (--notes)" if c.approximate else ""))
    print(f"Hourly comparison {CHECK_YEARS[0]}-{CHECK_YEARS[-1]} ({hours} instants per zone),"
          " differences of the day-based model where the footer rule holds:")
    for (key, count), zones in sorted(by_key.items()):
        print(f"  [{key}] {count} hours: {' '.join(zones)}")
    exact = len(conversions) - sum(len(z) for z in by_key.values())
    print(f"  the other {exact} of {len(conversions)} zones agree at every hour")
    print(f"Local noon comparison: {failures} zone(s) with an exact rule differ where the footer rule holds")
    return failures


# ---------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zoneinfo", default="/usr/share/zoneinfo", help="the IANA database folder")
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="the rule file to write")
    parser.add_argument("--check", action="store_true",
                        help="compare the model with zoneinfo instead of writing the file")
    parser.add_argument("--notes", action="store_true", help="list the zones the model cannot keep exactly")
    args = parser.parse_args()

    names, version = read_zone_names(args.zoneinfo)
    global CHECK_YEARS
    if version[:4].isdigit():
        CHECK_YEARS = (int(version[:4]), int(version[:4]) + 1)
    conversions = [convert(z, read_footer(os.path.join(args.zoneinfo, z))) for z in names]
    sections = build_sections(conversions)

    if args.notes:
        key_of = {z: s.key for s in sections for z in s.zones}
        for c in conversions:
            for note in c.notes:
                print(f"{c.zone} [{key_of[c.zone]}] \"{c.footer}\": {note}")
    if args.check:
        return 1 if check(conversions, sections) else 0
    if not args.notes:
        write_ini(args.output, sections, version)
        print(f"{args.output}: {len(sections)} zone sections for {len(names)} IANA zones, tzdata {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
