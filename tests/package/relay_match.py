#!/usr/bin/python3
"""A match through the relay, as two players' games speak to it.

Starts SERVER on a free loopback port, and two WebSocket clients play a
match's messages through it: the host opens a room, the guest joins with its
code and is given what the host sent before it came, the set-up and a shot
pass both ways, the guest drops and resumes, missing nothing, a wrong code
is refused, the host resigns and both leave. The relay's log shows each
room event and never a message's content, and SIGTERM ends it with status
0. Every wait has a time limit, and the relay is ended however this ends.

Usage: relay_match.py SERVER
"""

import asyncio
import re
import secrets
import signal
import sys

import websockets

# A wait for the relay; the whole match is bounded too.
STEP_SECONDS = 10
MATCH_SECONDS = 60
CODE_ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ"


class Failure(Exception):
    pass


class Log:
    """The relay's standard error, read as it comes."""

    def __init__(self, stream):
        self.lines = []
        self.changed = asyncio.Condition()
        self.task = asyncio.create_task(self.read(stream))

    async def read(self, stream):
        async for line in stream:
            async with self.changed:
                self.lines.append(line.decode(errors="replace").rstrip("\n"))
                self.changed.notify_all()

    async def wait_for(self, line):
        async with self.changed:
            try:
                await asyncio.wait_for(self.changed.wait_for(lambda: line in self.lines),
                                       STEP_SECONDS)
            except asyncio.TimeoutError:
                raise Failure(f"the relay did not log '{line}':\n" + "\n".join(self.lines))


async def receive(client, who):
    try:
        return await asyncio.wait_for(client.recv(), STEP_SECONDS)
    except asyncio.TimeoutError:
        raise Failure(f"{who} got nothing from the relay within {STEP_SECONDS} s")


async def expect(client, who, wanted):
    said = await receive(client, who)
    if said != wanted:
        raise Failure(f"{who} got '{said}', not '{wanted}'")


async def expect_peers_and_present(client, who, peers):
    """The other side's messages PEERS in their order, and once `present`:
    messages sent on one connection and a seat taken on another reach the
    relay in either order, so `present` may come before or among them."""
    said = [await receive(client, who) for _ in range(len(peers) + 1)]
    if [line for line in said if line != "present"] != peers or said.count("present") != 1:
        raise Failure(f"{who} got {said}, not {peers} in order and 'present'")


async def take_seat(client, who, request, seat):
    await client.send(request)
    said = await receive(client, who)
    found = re.fullmatch(rf"room ([{CODE_ALPHABET}]{{6}}) {seat} ([0-9a-f]{{32}})", said)
    if not found:
        raise Failure(f"{who} asked '{request}' and got '{said}'")
    return found.group(1), found.group(2)


def hex_bytes(count):
    return secrets.token_hex(count)


async def play(port, log):
    url = f"ws://127.0.0.1:{port}/"
    host_said = [f"hello 1 {hex_bytes(16)}", f"fleet {hex_bytes(3200)}", f"coin {hex_bytes(32)}"]
    guest_said = [f"hello 1 {hex_bytes(16)}", f"fleet {hex_bytes(3200)}", f"coin {hex_bytes(32)}"]

    async with websockets.connect(url) as host:
        code, _ = await take_seat(host, "the host", "host 1", 0)
        await log.wait_for(f"torvenhald-server: room {code} opened")
        for payload in host_said:
            await host.send(f"send {payload}")

        guest = await websockets.connect(url)
        _, token = await take_seat(guest, "the guest", f"join 1 {code}", 1)
        # What the host sent, and that the host is there.
        await expect_peers_and_present(
            guest, "the guest", [f"peer {seq} {payload}" for seq, payload in enumerate(host_said)])
        await expect(host, "the host", "present")
        await log.wait_for(f"torvenhald-server: room {code} joined seat 1")

        for payload in guest_said:
            await guest.send(f"send {payload}")
        for seq, payload in enumerate(guest_said):
            await expect(host, "the host", f"peer {seq} {payload}")
        host_said.append(f"coin-open {hex_bytes(16)}")
        guest_said.append(f"coin-open {hex_bytes(16)}")
        await host.send(f"send {host_said[3]}")
        await guest.send(f"send {guest_said[3]}")
        await expect(guest, "the guest", f"peer 3 {host_said[3]}")
        await expect(host, "the host", f"peer 3 {guest_said[3]}")
        host_said.append("shot 4 5")
        await host.send(f"send {host_said[4]}")
        await expect(guest, "the guest", f"peer 4 {host_said[4]}")
        guest_said.append(f"answer 4 5 0 {hex_bytes(16)}")
        await guest.send(f"send {guest_said[4]}")
        await expect(host, "the host", f"peer 4 {guest_said[4]}")

        # The guest drops; the host fires on meanwhile, and the guest, back
        # with its token, is given the shot it missed.
        await guest.close()
        await expect(host, "the host", "absent")
        await log.wait_for(f"torvenhald-server: room {code} left seat 1")
        host_said.append("shot 6 7")
        await host.send(f"send {host_said[5]}")
        async with websockets.connect(url) as guest:
            seat = await take_seat(guest, "the guest back", f"resume 1 {code} {token} 5", 1)
            if seat != (code, token):
                raise Failure(f"the guest resumed room {code} and was seated in {seat}")
            await expect(guest, "the guest back", f"have {len(guest_said)}")
            await expect_peers_and_present(guest, "the guest", [f"peer 5 {host_said[5]}"])
            await expect(host, "the host", "present")
            await log.wait_for(f"torvenhald-server: room {code} back seat 1")

            # A code of no room is refused and the connection closed.
            wrong = code[:-1] + CODE_ALPHABET[(CODE_ALPHABET.index(code[-1]) + 1) % len(CODE_ALPHABET)]
            async with websockets.connect(url) as stranger:
                await stranger.send(f"join 1 {wrong}")
                await expect(stranger, "a third client", "error unknown-code")

            await host.send("send resign")
            await expect(guest, "the guest", "peer 6 resign")
    await log.wait_for(f"torvenhald-server: room {code} closed (finished)")
    secrets_sent = [word for said in host_said + guest_said for word in said.split()[1:]
                    if len(word) >= 32]
    for word in secrets_sent:
        if any(word in line for line in log.lines):
            raise Failure("the relay's log shows a message's content")
    return code


async def main(server):
    relay = await asyncio.create_subprocess_exec(
        server, "--listen", "127.0.0.1:0", stdin=asyncio.subprocess.DEVNULL,
        stdout=asyncio.subprocess.PIPE, stderr=asyncio.subprocess.PIPE)
    log = Log(relay.stderr)
    try:
        try:
            first = await asyncio.wait_for(relay.stdout.readline(), STEP_SECONDS)
        except asyncio.TimeoutError:
            raise Failure(f"{server} said nothing on standard output within {STEP_SECONDS} s")
        found = re.fullmatch(rb"listening on 127\.0\.0\.1:([0-9]+)\n", first)
        if not found:
            raise Failure(f"{server} said {first!r}, not where it listens")
        code = await asyncio.wait_for(play(int(found.group(1)), log), MATCH_SECONDS)
        relay.send_signal(signal.SIGTERM)
        status = await asyncio.wait_for(relay.wait(), STEP_SECONDS)
        if status != 0:
            raise Failure(f"{server} ended with status {status} on SIGTERM")
        await log.task
        print(f"a match in room {code} through {server}, a drop resumed, ended by SIGTERM:")
        print("\n".join(log.lines))
    finally:
        if relay.returncode is None:
            relay.kill()
            await relay.wait()
        log.task.cancel()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: relay_match.py SERVER")
    try:
        asyncio.run(main(sys.argv[1]))
    except Failure as failure:
        sys.exit(f"FAIL: {failure}")
