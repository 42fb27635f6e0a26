"""What the key-path measurements (latency.py, server_requests.py) share: the desktop they
measure on."""
from e2e import CLIENT_H
from scenarios import settings


def set_up(d, count, width, args):
    """count demo windows of the given width side by side, vantrell.exe (with args)
    listing them, the bare hook (the floor) and the first window clicked: ready to
    type into. Returns (clients, vantrell)."""
    d.install(sounds=False)
    d.write_settings(settings())
    cs = d.start_clients(count, sizes=[(width, CLIENT_H)] * count)
    v = d.start_vantrell(args=args)
    d.wait_clones(v, count)
    d.start_bare_hook(count)
    d.click(cs[0], x=width // 2)
    d.settle()
    return cs, v
