#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file of this process can grow beyond the given size: a write past it is cut
// short, as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        valid = ::getrlimit(RLIMIT_FSIZE, &previous) == 0;
        if (valid) {
            struct rlimit limited = previous;
            limited.rlim_cur = bytes;
            valid = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }

    ~FileSizeLimit()
    {
        if (valid)
            ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isValid() const { return valid; }

private:
    struct rlimit previous = {};
    void (*previousHandler)(int) = nullptr;
    bool valid = false;
};
