#!/usr/bin/env python3
"""Builds data/timezone.ini from the system's IANA time-zone database.

Every zone of tzdata.zi (its "Z" lines; "L" lines are links) contributes the rule in the
footer of its TZif file: the POSIX TZ string that holds after the file's last explicit
transition. That rule is turned into the day-based daylight model of our zone table:

  mode 0  no daylight saving,
  mode 1  weekday rule: month, day of week (0 = Sunday), occurrence 1-4 or 0 = last,
  mode 2  fixed dates: month and day.

The model switches at the start of a local standard day, so a transition is placed on the
day whose local noon first lies on the new side of it. Where the database's own transitions
in the window of the coming 13 months differ from what the footer's rule gives (a country that
changed its rule at short notice), the zone takes instead the rule that fits those transitions.
Zones with the same standard offset and the same model rule share one section. Run with --check
to compare the model against Python's zoneinfo for every zone. Standard library only.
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
# The window of the rule file: from the build date WINDOW_MONTHS months on. A rule is fitted to be
# right first in the first FIRST_MONTHS months (the check of the program looks that far ahead),
# then in the rest of the window.
WINDOW_MONTHS = 13
FIRST_MONTHS = 12
DEFAULT_RECORD = os.path.join(REPO, "tests", "fixtures", "tzdata-window.txt")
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
    ("America/New_York", "USE", "US Eastern, Canada Eastern, Bahamas"),
    ("America/Havana", "CUBA", "Cuba"),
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


def zone_info(zoneinfo_dir, zone):
    """The zone as Python's zoneinfo reads it from the given database folder."""
    with open(os.path.join(zoneinfo_dir, zone), "rb") as f:
        return zoneinfo.ZoneInfo.from_file(f, key=zone)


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
        self.footer_rule = rule  # the footer's rule; rule becomes the window's when they differ
        self.first_wrong = None  # the first day of the window whose local noon the rule gets wrong
        self.notes = notes
        self.approximate = approximate  # the model's boundary days differ in some years


def convert(zone, footer, info):
    notes = []
    if not footer:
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


def describe_rule(rule):
    text = "UTC" + (offset_text(rule.offset_min) if rule.offset_min else "")
    if rule.mode == 0:
        return text + ", no daylight saving"
    return (f"{text}, daylight saving {offset_text(rule.bias_min)} from the"
            f" {describe_boundary(rule.mode, rule.start)} to the day before the"
            f" {describe_boundary(rule.mode, rule.end)}")


def describe_boundary(mode, boundary):
    month, day, weekday, occurrence = boundary
    if mode == 2:
        return f"{day} {MONTHS[month]}"
    return f"{ORDINALS[occurrence]} {WEEKDAYS[weekday]} of {MONTHS[month]}"


# ---------------------------------------------------------------------------------------
# The window: the database's own transitions of the coming months


def add_months(day, months):
    m = day.month - 1 + months
    year, month = day.year + m // 12, m % 12 + 1
    last = (dt.date(year + month // 12, month % 12 + 1, 1) - dt.timedelta(days=1)).day
    return dt.date(year, month, min(day.day, last))


class Window:
    """The days from the build date to WINDOW_MONTHS months later (end excluded)."""

    def __init__(self, start):
        self.start = start
        self.end = add_months(start, WINDOW_MONTHS)
        self.first_end = add_months(start, FIRST_MONTHS)
        self.days = [start + dt.timedelta(days=k) for k in range((self.end - start).days)]


def noon_offsets(info):
    """real(day, std_min): the database's offset in minutes at local standard noon of a day."""
    utc = dt.timezone.utc

    def real(day, std_min):
        instant = dt.datetime.combine(day, dt.time(12)) - dt.timedelta(minutes=std_min)
        return round(instant.replace(tzinfo=utc).astimezone(info).utcoffset().total_seconds() / 60)

    return real


def model_offset_min(rule, day):
    """The model's offset in minutes on a local standard date."""
    return rule.offset_min + (rule.bias_min if model_in_daylight(rule, day) else 0)


def wrong_days(rule, real, days):
    """The days at whose local standard noon the model and the database differ."""
    return [d for d in days if model_offset_min(rule, d) != real(d, rule.offset_min)]


def fit_window(real, window, footer_rule):
    """The model rule for a zone over the window: the footer's rule when it is right at every local
    noon of the window, else the rule right at the most noons, the first FIRST_MONTHS months
    counting before the rest; among equals the one closest to the footer's rule in FIT_YEARS."""
    if not wrong_days(footer_rule, real, window.days):
        return footer_rule
    days = window.days
    weights = [1000 if d < window.first_end else 1 for d in days]
    seen = sorted({real(d, footer_rule.offset_min) for d in days})
    best_key, best_rule = None, None
    for std in seen:
        values = [real(d, std) for d in days]
        key = (sum(w for v, w in zip(values, weights) if v != std), 0, 0)
        if best_key is None or key < best_key:
            best_key, best_rule = key, ModelRule(std)
        for dst in seen:
            if dst <= std:
                continue
            for mode in (1, 2):
                key, start, end = fit_boundaries(values, weights, days, std, dst, mode, footer_rule)
                key = (key[0], 1) + key[1:]
                if key < best_key:
                    best_key, best_rule = key, ModelRule(std, mode, dst - std, start, end)
    return best_rule


def valid_boundaries(mode):
    for b in candidates(mode):
        month, day = b[0], b[1]
        if mode == 2 and day > (dt.date(2001 + month // 12, month % 12 + 1, 1) - dt.timedelta(days=1)).day:
            continue
        yield b


def fit_boundaries(values, weights, days, std, dst, mode, footer_rule):
    """Best start and end of a daylight period from std to dst minutes in a mode: ((errors, closeness,
    other mode than the footer's), start, end). Errors are weighted days whose model offset differs."""
    years = sorted({d.year for d in days})
    size = 368  # day-of-year numbers 1..366 and one past
    prefix_dst, prefix_std, total_dst, total_std = {}, {}, {}, {}
    always_wrong = 0
    for y in years:
        want_dst, want_std = [0] * size, [0] * size
        for d, v, w in zip(days, values, weights):
            if d.year != y:
                continue
            n = d.timetuple().tm_yday
            if v == dst:
                want_dst[n] += w
            elif v == std:
                want_std[n] += w
            else:
                always_wrong += w
        pd, ps = [0] * (size + 1), [0] * (size + 1)
        for n in range(size):
            pd[n + 1] = pd[n] + want_dst[n]
            ps[n + 1] = ps[n] + want_std[n]
        prefix_dst[y], prefix_std[y], total_dst[y], total_std[y] = pd, ps, pd[size], ps[size]

    boundaries = list(valid_boundaries(mode))
    ordinal = [[boundary_date(mode, b, y).timetuple().tm_yday for y in years] for b in boundaries]

    def closeness(ends):
        if footer_rule.mode == 0:
            return [0] * len(boundaries)
        return [-sum(boundary_date(mode, b, y) == boundary_date(footer_rule.mode, ends, y) for y in FIT_YEARS)
                for b in boundaries]

    close_start, close_end = closeness(footer_rule.start), closeness(footer_rule.end)
    other_mode = int(mode != footer_rule.mode)
    tables = [(prefix_dst[y], prefix_std[y], total_dst[y], total_std[y]) for y in years]
    best = None
    for i, s_ord in enumerate(ordinal):
        for j, e_ord in enumerate(ordinal):
            err = always_wrong
            for (pd, ps, td, ts), s, e in zip(tables, s_ord, e_ord):
                if s <= e:  # daylight saving on days s .. e-1
                    err += ps[e] - ps[s] + td - (pd[e] - pd[s])
                else:  # daylight saving outside days e .. s-1
                    err += pd[s] - pd[e] + ts - (ps[s] - ps[e])
            key = (err, close_start[i] + close_end[j], other_mode)
            if best is None or key < best[0]:
                best = (key, boundaries[i], boundaries[j])
    return best


def apply_window(conversions, infos, window):
    """Gives every zone its window rule; returns the last day at whose local noon every zone is right."""
    last_right = window.end - dt.timedelta(days=1)
    for c in conversions:
        real = noon_offsets(infos[c.zone])
        c.rule = fit_window(real, window, c.footer_rule)
        wrong = wrong_days(c.rule, real, window.days)
        if wrong:
            c.first_wrong = wrong[0]
            last_right = min(last_right, wrong[0] - dt.timedelta(days=1))
    return last_right


def offset_changes(info, begin, end):
    """The offset in seconds at begin and every change of it up to end: (instant, new offset), to the
    second. Changes lie more than six hours apart."""
    utc = dt.timezone.utc

    def offset(t):
        return int(t.replace(tzinfo=utc).astimezone(info).utcoffset().total_seconds())

    first = offset(begin)
    changes, t, current = [], begin, first
    step = dt.timedelta(hours=6)
    while t < end:
        nxt = min(t + step, end)
        if offset(nxt) != current:
            lo, hi = t, nxt  # offset(lo) == current != offset(hi)
            while hi - lo > dt.timedelta(seconds=1):
                mid = lo + (hi - lo) // 2
                mid = mid.replace(microsecond=0)
                if offset(mid) == current:
                    lo = mid
                else:
                    hi = mid
            current = offset(hi)
            changes.append((hi, current))
        t = nxt
    return first, changes


def write_record(path, names, infos, window, version):
    """Every zone's offsets over the window (a day more at each end) as the database gives them, for
    the test that compares an older system database with the one the rule file was made from."""
    begin = dt.datetime.combine(window.start - dt.timedelta(days=1), dt.time())
    end = dt.datetime.combine(window.end + dt.timedelta(days=1), dt.time())
    iso = "%Y-%m-%dT%H:%M:%SZ"
    out = [
        "# Offsets from universal time (seconds east) of every canonical zone of the IANA time zone",
        "# database over the rule file's window, written by tools/tzgen/tzgen.py with data/timezone.ini:",
        "# \"zone NAME OFFSET [CHANGE-INSTANT NEW-OFFSET]...\".",
        f"tzdata {version}",
        f"range {begin.strftime(iso)} {end.strftime(iso)}",
    ]
    for zone in names:
        first, changes = offset_changes(infos[zone], begin, end)
        out.append(" ".join([f"zone {zone} {first}"] + [f"{t.strftime(iso)} {o}" for t, o in changes]))
    with open(path + ".tmp", "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    os.replace(path + ".tmp", path)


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


def write_ini(path, sections, version, valid_from, valid_until):
    out = [
        "; Time-zone rules, one section per zone key, generated by tools/tzgen/tzgen.py from the",
        f"; IANA time zone database {version} (public domain). See tools/tzgen/README.md.",
        "; \"iana\" (continued in \"iana2\", \"iana3\", ...) lists, separated by blanks, the IANA zones",
        "; each section stands for.",
        "",
        "[General]",
        "source=IANA time zone database (public domain)",
        f"tzdata={version}",
        f"valid from={valid_from.isoformat()}",
        f"valid until={valid_until.isoformat()}",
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


def check(conversions, sections, infos, window):
    """Compare the model with zoneinfo every hour and at every local standard noon of the window.

    Near a change the day-based model is off by the hours between local standard midnight and the
    real change; those hours are counted per section. A wrong local noon is a wrong day: returns
    the number of zones with one in the first FIRST_MONTHS months of the window.
    """
    section_of = {z: s for s in sections for z in s.zones}
    first = dt.datetime.combine(window.start, dt.time())
    hours = (window.end - window.start).days * 24
    utc = dt.timezone.utc
    failures = 0
    by_key = {}
    for c in conversions:
        info = infos[c.zone]
        rule = c.rule
        key = section_of[c.zone].key
        wrong_hours = 0
        for h in range(hours):
            instant = first + dt.timedelta(hours=h)
            real = int(instant.replace(tzinfo=utc).astimezone(info).utcoffset().total_seconds())
            wrong_hours += real != model_utc_offset_min(rule, instant) * 60
        if wrong_hours:
            by_key.setdefault((key, wrong_hours), []).append(c.zone)
        noons = wrong_days(rule, noon_offsets(info), window.days)
        if noons:
            failures += noons[0] < window.first_end
            days = ", ".join(str(d) for d in noons[:6]) + (" ..." if len(noons) > 6 else "")
            print(f"NOON      {c.zone} [{key}]: {len(noons)} local noons differ: {days}")
    print(f"Hourly comparison {window.start} to {window.end} ({hours} instants per zone),"
          " differences of the day-based model:")
    for (key, count), zones in sorted(by_key.items()):
        print(f"  [{key}] {count} hours: {' '.join(zones)}")
    exact = len(conversions) - sum(len(z) for z in by_key.values())
    print(f"  the other {exact} of {len(conversions)} zones agree at every hour")
    print(f"Local noon comparison: {failures} zone(s) differ in the first {FIRST_MONTHS} months")
    return failures


# ---------------------------------------------------------------------------------------


def parse_date(text):
    try:
        return dt.date.fromisoformat(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not a date YYYY-MM-DD")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zoneinfo", default="/usr/share/zoneinfo", help="the IANA database folder")
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="the rule file to write")
    parser.add_argument("--record", default=DEFAULT_RECORD,
                        help="the file of the database's offsets over the window, for the tests")
    parser.add_argument("--date", type=parse_date, default=dt.datetime.now(dt.timezone.utc).date(),
                        help="the build date, first day of the window (default: today, universal time)")
    parser.add_argument("--check", action="store_true",
                        help="compare the model with zoneinfo instead of writing the file")
    parser.add_argument("--notes", action="store_true",
                        help="list the zones the model cannot keep exactly and those whose window rule"
                             " is not their footer's")
    args = parser.parse_args()

    names, version = read_zone_names(args.zoneinfo)
    global CHECK_YEARS
    if version[:4].isdigit():
        CHECK_YEARS = (int(version[:4]), int(version[:4]) + 1)
    infos = {z: zone_info(args.zoneinfo, z) for z in names}
    conversions = [convert(z, read_footer(os.path.join(args.zoneinfo, z)), infos[z]) for z in names]
    window = Window(args.date)
    valid_until = apply_window(conversions, infos, window)
    sections = build_sections(conversions)

    if args.notes:
        key_of = {z: s.key for s in sections for z in s.zones}
        for c in conversions:
            for note in c.notes:
                print(f"{c.zone} [{key_of[c.zone]}] \"{c.footer}\": {note}")
        print(f"Window {window.start} to {window.end - dt.timedelta(days=1)}:"
              " zones whose rule there is not their footer's")
        for c in conversions:
            if c.rule.signature() != c.footer_rule.signature():
                wrong = f"; wrong from {c.first_wrong}" if c.first_wrong else ""
                print(f"  {c.zone} [{key_of[c.zone]}]: {describe_rule(c.rule)}"
                      f" (footer: {describe_rule(c.footer_rule)}){wrong}")
        print(f"Every zone is right at local noon until {valid_until}")
    if args.check:
        return 1 if check(conversions, sections, infos, window) else 0
    if not args.notes:
        write_ini(args.output, sections, version, window.start, valid_until)
        write_record(args.record, names, infos, window, version)
        print(f"{args.output}: {len(sections)} zone sections for {len(names)} IANA zones, tzdata {version},"
              f" valid from {window.start} until {valid_until}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
