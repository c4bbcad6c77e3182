"""Capturing SMTP handler for the mail tests.

Every accepted message is written to SPOOL/NNNN.eml (the data as received,
dot transparency undone) with SPOOL/NNNN.json (the envelope), and delivered
into MAILDIRS/<local part>/ for each recipient whose Maildir exists, so the
POP3 server can serve it back.
"""
import itertools
import json
import os
import time


class Capture:
    def __init__(self, spool, maildirs):
        self.spool = spool
        self.maildirs = maildirs
        self.seq = itertools.count(1)

    @classmethod
    def from_cli(cls, parser, *args):
        return cls(args[0], args[1])

    def deliver(self, user, data, n):
        root = os.path.join(self.maildirs, user)
        if not user or '/' in user or not os.path.isdir(os.path.join(root, 'new')):
            return
        name = '%d.P%dQ%d.cvwire' % (time.time(), os.getpid(), n)
        temporary = os.path.join(root, 'tmp', name)
        with open(temporary, 'wb') as f:
            f.write(data)
        owner = os.stat(root)
        os.chown(temporary, owner.st_uid, owner.st_gid)
        os.rename(temporary, os.path.join(root, 'new', name))

    async def handle_DATA(self, server, session, envelope):
        n = next(self.seq)
        base = os.path.join(self.spool, '%04d' % n)
        with open(base + '.json', 'w') as f:
            json.dump({'helo': session.host_name, 'mail_from': envelope.mail_from,
                       'rcpt_tos': envelope.rcpt_tos}, f)
        with open(base + '.tmp', 'wb') as f:
            f.write(envelope.original_content)
        os.rename(base + '.tmp', base + '.eml')
        for rcpt in envelope.rcpt_tos:
            self.deliver(rcpt.split('@')[0], envelope.original_content, n)
        return '250 OK: queued as %04d' % n

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A recipient named "refused" tests how the client reports a refusal.
        if address.startswith('refused'):
            return '550 No such user here'
        envelope.rcpt_tos.append(address)
        return '250 OK'
