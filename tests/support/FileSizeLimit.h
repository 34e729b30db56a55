#pragma once
// Makes writing a file past a given length fail for as long as the object lives, as a full
// disk would, also for root, whom permissions do not stop. Unix only: elsewhere the limit
// is not set and isSet() says so.

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes)
    {
#ifdef Q_OS_UNIX
        // The signal would end the process; without it the write fails with EFBIG.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        set_ = getrlimit(RLIMIT_FSIZE, &previous_) == 0;
        rlimit limit = previous_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        set_ = set_ && setrlimit(RLIMIT_FSIZE, &limit) == 0;
#else
        Q_UNUSED(bytes);
#endif
    }
    ~FileSizeLimit()
    {
#ifdef Q_OS_UNIX
        if (set_)
            setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
#endif
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return set_; }

private:
    bool set_ = false;
#ifdef Q_OS_UNIX
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
#endif
};
