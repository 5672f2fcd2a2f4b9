"""A pipe's reader that opens it at once, says when bytes wait in it (a save
is under way and waits on the reader), and reads it all once told to go on;
it gives up after twenty seconds, as the scripts' waits do. Makes the files
open, ready and count in WORK; reads once WORK/go exists.

usage: slow_reader.py PIPE WORK
"""
import fcntl, os, struct, sys, termios, time
pipe, work = sys.argv[1], sys.argv[2]
fd = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
open(os.path.join(work, "open"), "w").close()
end = time.monotonic() + 20
def wait_for(condition):
    while not condition():
        if time.monotonic() > end:
            sys.exit("the reader waited in vain")
        time.sleep(0.1)
wait_for(lambda: struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0] > 0)
open(os.path.join(work, "ready"), "w").close()
wait_for(lambda: os.path.exists(os.path.join(work, "go")))
os.set_blocking(fd, True)
count = 0
while chunk := os.read(fd, 65536):
    count += len(chunk)
with open(os.path.join(work, "count"), "w") as f:
    f.write(str(count))
