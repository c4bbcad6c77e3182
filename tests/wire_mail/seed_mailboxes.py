"""Seeds the Maildirs the POP3 tests read and writes the files the seeded
attachments must decode to.

Usage: seed_mailboxes.py MAILDIRS EXPECTED
"""
import base64
import os
import sys

maildirs, expected = sys.argv[1], sys.argv[2]

# 45 * 3 + 14 bytes: the last uuencoded line starts with ".".
report = bytes((i * 7 + 3) % 256 for i in range(149))
photo = bytes((i * 31) % 251 for i in range(5000))
os.makedirs(expected, exist_ok=True)
for name, data in (('report.bin', report), ('photo.jpg', photo)):
    with open(os.path.join(expected, name), 'wb') as f:
        f.write(data)


def b64_lines(data):
    text = base64.b64encode(data).decode()
    return '\n'.join(text[i:i + 60] for i in range(0, len(text), 60))


plain = """From: Sender One <sender1@example.com>
To: alice@localhost
Subject: Plain message
Message-ID: <plain1@example.com>

First line of the plain message
.dot-stuffed line
Last line
"""

multipart = """From: sender2@example.com
To: alice@localhost
Subject: Multipart message
Message-ID: <multi2@example.com>
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="=_sep_42"

This is a multi-part message in MIME format.
--=_sep_42
Content-Type: text/plain; charset=us-ascii

Hello Alice,
two files are attached.
--=_sep_42
Content-Type: application/octet-stream; name="report.bin"
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="report.bin"

%s
--=_sep_42
Content-Type: image/jpeg; name="photo.jpg"
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="photo.jpg"

%s
--=_sep_42--
""" % (b64_lines(report), b64_lines(photo))

base64_body = """From: sender3@example.com
To: alice@localhost
Subject: Base64 body
MIME-Version: 1.0
Content-Type: text/plain; charset=utf-8
Content-Transfer-Encoding: base64

%s
""" % b64_lines(b'Encoded first line\r\nEncoded second line\r\n')

header_only = """From: sender4@example.com
To: alice@localhost
Subject: Header only
"""

boxes = {
    'alice': [plain, multipart, base64_body, header_only],
    'carol': [plain.replace('Plain message', 'Carol %d' % i) for i in (1, 2, 3)],
    'bob': [],
}
for user, messages in boxes.items():
    for sub in ('new', 'cur', 'tmp'):
        os.makedirs(os.path.join(maildirs, user, sub), exist_ok=True)
    for i, text in enumerate(messages, 1):
        # Names sort in seeding order, which gives the message numbers.
        with open(os.path.join(maildirs, user, 'new', '100000000%d.M%dP1.seed' % (i, i)), 'wb') as f:
            f.write(text.replace('\n', '\r\n').encode())
