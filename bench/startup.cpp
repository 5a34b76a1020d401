#include "bench/startup.h"

#include "bench/process.h"
#include "bench/report.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Bench {

namespace {

constexpr int windowWidth = 954;
constexpr int windowHeight = 586;

// A window can vanish or change between two requests; such errors only mean "not yet".
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

class VirtualDisplay
{
public:
    ~VirtualDisplay() { endProcess(pid); }

    // Xvfb picks a free display number itself and writes it once it accepts clients. The root
    // window is black, so a window that nothing has been drawn into yet reads as black.
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                     "-br", "-nolisten", "tcp", "-noreset"});
        close(fds[1]);
        std::string number;
        pollfd wait = {fds[0], POLLIN, 0};
        while (pid > 0 && poll(&wait, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            return false;
        name = ":" + number;
        return true;
    }

    pid_t pid = -1;
    std::string name;
};

// Watches the X server from outside: finds a process's top-level window by its _NET_WM_PID and
// tells when the window is mapped and holds anything but the black that shows before painting.
class FrameProbe
{
public:
    ~FrameProbe()
    {
        if (image)
            XDestroyImage(image);
        if (shm.shmaddr) {
            XShmDetach(display, &shm);
            shmdt(shm.shmaddr);
        }
        if (display)
            XCloseDisplay(display);
    }

    bool open(const std::string &name)
    {
        display = XOpenDisplay(name.c_str());
        if (!display)
            return false;
        XSetErrorHandler(ignoreXError);
        pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        const int screen = DefaultScreen(display);
        if (!XShmQueryExtension(display))
            return true;
        image = XShmCreateImage(display, DefaultVisual(display, screen),
                                unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &shm,
                                windowWidth, windowHeight);
        if (!image)
            return true;
        shm.shmid
            = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
        shm.shmaddr = image->data = static_cast<char *>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        XShmAttach(display, &shm);
        XSync(display, False);
        shmctl(shm.shmid, IPC_RMID, nullptr); // freed once both sides have detached
        return true;
    }

    Window windowOf(pid_t pid)
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type;
            int format;
            unsigned long items, rest;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &rest, &data)
                    == Success
                && data && items == 1 && format == 32
                && pid_t(*reinterpret_cast<unsigned long *>(data)) == pid) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes)
                    && attributes.width == windowWidth && attributes.height == windowHeight)
                    found = children[i];
            }
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    }

    bool painted(Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)
            || attributes.map_state != IsViewable)
            return false;
        XImage *grabbed = nullptr;
        if (image) {
            if (!XShmGetImage(display, window, image, 0, 0, AllPlanes))
                return false;
            grabbed = image;
        } else {
            grabbed
                = XGetImage(display, window, 0, 0, windowWidth, windowHeight, AllPlanes, ZPixmap);
            if (!grabbed)
                return false;
        }
        bool any = false;
        for (int y = 0; y < windowHeight && !any; ++y) {
            for (int x = 0; x < windowWidth && !any; ++x)
                any = (XGetPixel(grabbed, x, y) & 0xffffff) != 0;
        }
        if (grabbed != image)
            XDestroyImage(grabbed);
        return any;
    }

private:
    Display *display = nullptr;
    Atom pidAtom = 0;
    XImage *image = nullptr;
    XShmSegmentInfo shm = {};
};

struct Run
{
    double firstFrameMs = -1;
    long peakKiB = 0;
};

// Long enough for the launcher's delayed button style sheet to be in the memory peak.
constexpr unsigned settleMs = 400;

// With settle false the process is ended as soon as its first frame is seen, so that the two
// sides' timed starts follow each other closely and see the same load on the machine.
Run startOnce(FrameProbe &probe, const std::string &program, const Strings &environment,
              bool settle)
{
    Run run;
    const double start = nowMs();
    const pid_t pid = spawn({program}, &environment);
    if (pid < 0)
        return run;
    Window window = 0;
    while (nowMs() - start < 15000) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return run;
        if (!window)
            window = probe.windowOf(pid);
        if (window && probe.painted(window)) {
            run.firstFrameMs = nowMs() - start;
            break;
        }
        usleep(500);
    }
    if (settle) {
        usleep(settleMs * 1000);
        run.peakKiB = peakResidentKiB(pid);
    }
    endProcess(pid);
    return run;
}

struct Decodes
{
    double firstMs = -1; // with the search for the image-format plugins
    double secondMs = -1;
};

// The background picture decoded twice in a fresh process, as the launcher's start-up does: in the
// benchmark's own process the decoding runs at up to twice the speed, its memory already mapped.
Decodes backgroundDecodes(const std::string &probe)
{
    Decodes decodes;
    std::string output;
    if (run({probe}, &output) == 0)
        std::sscanf(output.c_str(), "%lf %lf", &decodes.firstMs, &decodes.secondMs);
    return decodes;
}

} // namespace

bool measureStartup(const StartupPrograms &programs)
{
    if (programs.launcher.empty() || access(programs.launcher.c_str(), X_OK) != 0) {
        printNote("start-up: no launcher executable at '" + programs.launcher + "'");
        return false;
    }
    VirtualDisplay display;
    if (!display.start()) {
        printNote("start-up: Xvfb could not be started");
        return false;
    }
    FrameProbe probe;
    if (!probe.open(display.name)) {
        printNote("start-up: cannot connect to the virtual display " + display.name);
        return false;
    }
    const Strings environment
        = environmentWith({"DISPLAY=" + display.name, "QT_QPA_PLATFORM=xcb",
                           "HOME=" + programs.home, "XDG_CONFIG_HOME=" + programs.home + "/.config",
                           "XDG_DATA_HOME", "XDG_CACHE_HOME", "WAYLAND_DISPLAY"});

    const std::string programsInOrder[2] = {programs.launcher, programs.bareWindow};
    // One unmeasured start of each warms the page cache and the font cache for both.
    for (const std::string &program : programsInOrder) {
        if (startOnce(probe, program, environment, false).firstFrameMs < 0) {
            printNote("start-up: no painted window from " + program);
            return false;
        }
    }
    // Other work on the machine slows single starts by a third or more and changes within
    // seconds, so each launcher start is put against a bare start right beside it, and the
    // figure is the mean of the middle half of these pairs' ratios. Without the memory settle a
    // pair is cheap, and it takes six times as many pairs as memory starts to hold still.
    const int pairs = 6 * programs.repetitions;
    std::vector<double> launcherMs, bareMs, ratios, extraMs;
    // Only the pairs whose decode probe ran: the launcher against the bare window plus the
    // decodings and the plugin search that its start-up cannot do without.
    std::vector<double> probedLauncherMs, probedBareMs, requiredRatios, pluginMs, decodeMs;
    if (backgroundDecodes(programs.decodeProbe).secondMs < 0) {
        printNote("start-up: " + programs.decodeProbe + " decoded no background picture");
        return false;
    }
    for (int i = 0; i < pairs; ++i) {
        double ms[2];
        for (int k = 0; k < 2; ++k) {
            const int side = (i + k) % 2;
            ms[side] = startOnce(probe, programsInOrder[side], environment, false).firstFrameMs;
            if (ms[side] < 0) {
                printNote("start-up: a start showed no painted window");
                return false;
            }
        }
        launcherMs.push_back(ms[0]);
        bareMs.push_back(ms[1]);
        ratios.push_back(ms[0] / ms[1]);
        extraMs.push_back(ms[0] - ms[1]);
        // Decoded here, the picture sees the same load as the pair beside it.
        const Decodes decodes = backgroundDecodes(programs.decodeProbe);
        if (decodes.secondMs >= 0) {
            probedLauncherMs.push_back(ms[0]);
            probedBareMs.push_back(ms[1]);
            requiredRatios.push_back(ms[0] / (ms[1] + decodes.firstMs + decodes.secondMs));
            pluginMs.push_back(decodes.firstMs - decodes.secondMs);
            decodeMs.push_back(decodes.secondMs);
        }
    }
    std::vector<double> launcherKiB, bareKiB;
    for (int i = 0; i < programs.repetitions; ++i) {
        for (int k = 0; k < 2; ++k) {
            const int side = (i + k) % 2;
            const Run run = startOnce(probe, programsInOrder[side], environment, true);
            if (run.firstFrameMs < 0) {
                printNote("start-up: a start showed no painted window");
                return false;
            }
            (side == 0 ? launcherKiB : bareKiB).push_back(double(run.peakKiB));
        }
    }

    printNote("start-up: " + std::to_string(pairs)
              + " pairs of starts side by side, means of the middle half (ratio: of the pairs')");
    // How the launcher compares with a bare window depends on how fast the machine decodes
    // against how fast it starts Qt, so no bound on it holds everywhere; the verdict is on what
    // the launcher adds beyond the work it is required to do.
    printFigure("start-up to first painted frame", middleMean(launcherMs), middleMean(bareMs), "ms",
                middleMean(ratios), 0);
    if (requiredRatios.empty()) {
        printNote("start-up: no decode probe run succeeded beside a pair");
        return false;
    }
    const double bare = middleMean(probedBareMs);
    const double decodes = 2 * middleMean(decodeMs);
    const double plugins = middleMean(pluginMs);
    // Shown as the sum of the parts that the note gives; the ratio is still the pairs' own.
    printFigure("start-up beyond the required work", middleMean(probedLauncherMs),
                bare + decodes + plugins, "ms", middleMean(requiredRatios), 1.1);
    const double extra = middleMean(extraMs);
    char split[400];
    std::snprintf(split, sizeof split,
                  "start-up: the required work is the bare window (%.1f ms) and %.1f ms more: "
                  "decoding the background picture twice, which the 1 KB pixmap cache requires "
                  "(%.1f ms), and finding the image-format plugins for its suffix-less name "
                  "(%.1f ms); of the %.1f ms over the bare window, the other %.1f ms is ours",
                  bare, decodes + plugins, decodes, plugins, extra, extra - decodes - plugins);
    printNote(split);
    printFigure("start-up peak resident memory", median(launcherKiB) / 1024, median(bareKiB) / 1024,
                "MiB");
    return true;
}

} // namespace Bench
