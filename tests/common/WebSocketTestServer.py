# A WebSocket peer on Python's `websockets` package, for the client tests (see WebSocketTestServer.h).
# Prints the port it listens on, then serves until killed.
import asyncio
import sys

import websockets


async def session(ws, *unused):
    try:
        async for message in ws:
            if isinstance(message, str):
                continue
            if message == b"text":
                await ws.send("hello")
            elif message == b"close":
                await ws.close(4000, "bye")
            elif message == b"vanish":
                ws.transport.abort()
            else:
                await ws.send(message)
    except websockets.ConnectionClosed:
        pass


async def main():
    async with websockets.serve(session, "127.0.0.1", 0) as server:
        port = next(iter(server.sockets)).getsockname()[1]
        print(port, flush=True)
        await asyncio.Future()


asyncio.run(main())
