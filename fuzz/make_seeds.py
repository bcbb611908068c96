#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (corpus/<target>/): small
valid inputs of each reader, made from the file layouts and from files of
the tree. Run from anywhere; the corpus is kept in the tree."""
import hashlib, json, os, struct

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)


def put(target, name, data):
    d = os.path.join(here, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))


# Field encoding of the data, state and history files.
TAG = b'\x07\x062.09zs'
def byte(v): return struct.pack('<B', v)
def flag(v): return byte(1 if v else 0)
def i32(v): return struct.pack('<i', v)
def real(v): return struct.pack('<d', v)
def text(s):
    units = s.encode('utf-16-le')
    n = len(units) // 2
    if n == 0:
        return struct.pack('<H', 0)
    return struct.pack('<H', 4 * n) + units + b'\0\0' + b'\0' * (2 * n - 2)


def line(form, kol=2.0, price=150.5):
    b = i32(7) + text('Борщ') + real(kol) + real(1.0) + text('г') + real(price) + byte(1) + i32(15)
    if form == 'order':
        b += byte(0)
    b += text('без соли')
    if form != 'shift':
        b += text('с собой')
    b += flag(False) + byte(5)
    if form == 'order':
        b += real(1.0)
    return b + real(40.25)


def check(form, paid=46369.75):
    b = i32(3) + text('Анна') + byte(2) + real(paid) + i32(12) + i32(41) + byte(2) + byte(10) + text('0012')
    for v in (0, 0, 500, 199.5, 300.5, 30.05, 270.45, 2):
        b += real(v)
    return b + i32(0) + i32(1) + line(form)


def order():
    b = text('Борис') + byte(2) + flag(True) + i32(77) + byte(0) + byte(3) + text('')
    for v in (10.5, 0, 0, 0):
        b += real(v)
    return b + flag(False) + i32(0) + i32(1) + line('order')


def empty_order():
    return text('') + byte(0) + flag(False) + i32(0) + byte(0) + byte(1) + text('') + real(0) * 4 + flag(False) + i32(0) + i32(0)


state = TAG + i32(42) + i32(1)  # two tables (index of the last one: 1)
state += text('у окна') + i32(2) + order() + empty_order()
state += text('') + i32(0)
state += i32(0) + i32(1) + check('shift') + b'\x07'
put('state_file', 'two_tables', state)
put('state_file', 'empty_hall', TAG + i32(1) + i32(0) + text('') + i32(0) + i32(0) + i32(0) + b'\x07')

hist = TAG + i32(1) + check('history') + i32(0)
hist += i32(1) + i32(9) + real(46369.5) + i32(4) + i32(40) + text('Чай') + real(1) + text('Анна') + text('ошибка') + byte(0)
hist += i32(1) + i32(46369) + byte(1) + real(46369.4) + real(46369.9)
for v in (12, 20, 1, 2):
    hist += i32(v)
hist += real(50.5) + i32(3) + i32(5) + b''.join(real(v) for v in (30, 4500, 3000, 0, 1000, 2000, 1500, 0, 4500))
hist += i32(1) + real(500) + i32(1) + real(200) + text('Анна')
hist += i32(1) + i32(3) + text('Анна') + b''.join(real(v) for v in (46369.4, 46369.4, 46369.9, 46369.9))
hist += i32(1) + text('В-1') + real(46369.6) + i32(7) + real(1) + real(150.5) + i32(41) + b'\x07'
put('history_file', 'every_list', hist)
put('history_file', 'empty', TAG + i32(0) * 10 + b'\x07')


# The data file seed is the golden file of the tests, decoded.
def lzss_decode(c):
    size = struct.unpack('>I', c[4:8])[0]
    w, m = c[8], c[9]
    mm = max(3, (w + m) // 9 + 1)
    out = bytearray()
    bits = [0, 0]  # word, bits left
    pos = [10]
    def get(n):
        v = 0
        for _ in range(n):
            if bits[1] == 0:
                bits[0] = (c[pos[0]] << 8) | c[pos[0] + 1]
                pos[0] += 2
                bits[1] = 16
            bits[1] -= 1
            v = (v << 1) | ((bits[0] >> bits[1]) & 1)
        return v
    while len(out) < size:
        if get(1) == 0:
            out.append(get(8))
        else:
            d = get(w) + mm
            n = get(m) + mm
            for _ in range(n):
                out.append(out[-d])
    return bytes(out)


with open(os.path.join(root, 'tests/fixtures/datafile/golden_Posl.kv9'), 'rb') as f:
    put('data_file', 'golden', lzss_decode(f.read()))

# The container itself: the golden file, and a short one of literals.
with open(os.path.join(root, 'tests/fixtures/datafile/golden_Posl.kv9'), 'rb') as f:
    put('lzss', 'golden', f.read())
put('lzss', 'tiny', b'LZSS' + struct.pack('>I', 3) + bytes([14, 4]) + bytes([0x30, 0x98, 0x4c, 0x00, 0x00, 0x00, 0x00, 0x00]))

put('field_codec', 'every_kind', bytes([9, 0, 1, 2, 3, 4, 5, 6, 7, 8]) + TAG + byte(2) + flag(True) + struct.pack('<H', 7) + i32(-1) + real(12.5) + real(46369.5) + text('текст') + i32(1) + i32(0) + b'\x07')

put('local_config', 'kavio.conf', 'DbUser=sysdba\nDbPassword=quietlamp\nServiceCode=4821-7730\n'
    'DeviceEmulators=all\nDeviceJournalDir=devices\nWorkstationName=Бар 1\nParolKKMKassir=30\nMaxDepartment=16\n')
put('local_config', 'escaped.conf', 'DbUser=a\\nb\n# note\nDbPassword=\\\\x\nUnknown=1\n=\n')

put('paid_pending', 'one_write.json', '{"format":1,"writes":[{"key":5,"comp":2,"paidAt":46369.75,"nchek":41,'
    '"klient":2,"idOb":3,"skidka":10,"summa":300.5,"sumSkid":30.05,"obsluz":0,"sumItogo":270.45,"avans":0,"nal":500,'
    '"sdacha":229.55,"idkl":0,"lines":[{"id":7,"kol":2,"porc":1,"cena":150.25,"cenaKalk":40}]}]}\n')
put('paid_pending', 'empty.json', '{"format":1,"writes":[]}')

put('returns_pending', 'store_and_take_back.json', '{"format":1,"returns":[{"checkKey":12,"nstol":2,"nchek":7,'
    '"comp":1,"time":46369.5,"restoreDishes":true,"gross":125,"discount":0,"net":125,"total":125,"cash":125,'
    '"cashRefund":125,"takeBack":false,"lines":[{"index":0,"dish":100,"quantity":1,"amount":125}]},'
    '{"checkKey":12,"nstol":2,"nchek":7,"comp":1,"time":46369.6,"restoreDishes":true,"gross":125,"discount":0,'
    '"net":125,"total":125,"cash":125,"cashRefund":0,"takeBack":true,"restored":[{"type":false,"id":100,'
    '"deleted":45000.5},{"type":true,"id":50,"deleted":45000.25}],'
    '"lines":[{"index":0,"dish":100,"quantity":1,"amount":125}]}]}\n')
put('returns_pending', 'empty.json', '{"format":1,"returns":[]}')

put('unsent_orders', 'one_order.json', '{"format":1,"orders":[{"table":2,"order":0,"key":7,"created":0,'
    '"changed":46369.5,"copy":{"version":46369.25,"lines":[{"id":100,"name":"Борщ","kol":1,"cena":250,'
    '"bilPet":1,"gotBl":0}]}},{"table":5,"order":1,"key":0,"created":46369.1,"changed":46369.2}]}\n')
put('unsent_orders', 'empty.json', '{"format":1,"orders":[]}')

# The current format of these files: every entry with the SHA-256 digest of
# its fields, as the program writes them (keys sorted, compact, numbers in
# their shortest form).
def num(v):
    return int(v) if isinstance(v, float) and v.is_integer() else v

def compact(o):
    if isinstance(o, dict):
        return {k: compact(v) for k, v in o.items()}
    if isinstance(o, list):
        return [compact(v) for v in o]
    return num(o) if isinstance(o, float) else o

def digested(key, entries):
    out = []
    for e in entries:
        e = compact(e)
        text = json.dumps(e, ensure_ascii=False, sort_keys=True, separators=(',', ':'))
        e['digest'] = hashlib.sha256(text.encode('utf-8')).hexdigest()
        out.append(e)
    return json.dumps({'format': 2, key: out}, ensure_ascii=False, indent=4) + '\n'

def order_line(name=None):
    l = {'id': 7, 'izm': 46369.4, 'otm': 0, 'kol': 2, 'porc': 1, 'cena': 150.25, 'prim': 0, 'otv': 0, 'otvKuh': 0,
         'notSkid': False, 'postSkid': 0, 'idMod': 0, 'cenaKalk': 40, 'bilPet': 0, 'gotBl': 0}
    if name:
        l['name'] = name
    return l

put('paid_pending', 'digested.json', digested('writes', [{
    'key': 5, 'comp': 2, 'paidAt': 46369.75, 'nchek': 41, 'klient': 2, 'idOb': 3, 'skidka': 10, 'summa': 300.5,
    'sumSkid': 30.05, 'obsluz': 0, 'sumItogo': 270.45, 'avans': 0, 'nal': 500, 'sdacha': 229.55, 'idkl': 0,
    'lines': [order_line()]}]))
put('returns_pending', 'digested.json', digested('returns', [{
    'checkKey': 12, 'nstol': 2, 'nchek': 7, 'comp': 1, 'time': 46369.5, 'restoreDishes': True, 'gross': 125,
    'discount': 0, 'net': 125, 'total': 125, 'cash': 125, 'cashRefund': 125, 'takeBack': False,
    'lines': [{'index': 0, 'dish': 100, 'quantity': 1, 'amount': 125}],
    'restored': [{'type': False, 'id': 100, 'deleted': 45000.5}]}]))
put('unsent_orders', 'digested.json', digested('orders', [
    {'table': 2, 'order': 0, 'key': 7, 'created': 0, 'changed': 46369.5,
     'copy': {'version': 46369.25, 'lines': [order_line('Борщ')]}},
    {'table': 5, 'order': 1, 'key': 0, 'created': 46369.1, 'changed': 46369.2, 'copy': None}]))

with open(os.path.join(root, 'shell/lang/tables/en.txt'), encoding='utf-8') as f:
    head = f.read().split('\n')[:60]
put('language_file', 'en_head.txt', b'\xff\xfe' + '\r\n'.join(head).encode('utf-16-le'))
put('language_file', 'yazik', struct.pack('<i', 2))

for folder, name in (('hall/tickets/layouts', 'ticket.xml'), ('cashdesk/printing/layouts', 'client_check.xml')):
    with open(os.path.join(root, folder, name), 'rb') as f:
        put('report_template', name, f.read())

for name, code in (('weight', '2000123012342'), ('ean13', '4600000000003'), ('card_letters', 'AB12Z9'),
                   ('card_mixed', ';0012345?'), ('serial', '\x04\x00\xa1\x00\xff\x00\x10\x00')):
    put('codes', name, code)
