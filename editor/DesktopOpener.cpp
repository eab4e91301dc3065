#include "DesktopOpener.h"

#if JUCE_LINUX || JUCE_BSD

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// The full path of an executable file called name in one of the folders of
// PATH, searched in order as a shell searches it; empty when there is none.
// Relative entries (the working folder) are skipped.
std::string findProgram (const char* name)
{
    const char* pathVariable = std::getenv ("PATH");
    const std::string folders = pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin";

    for (size_t start = 0; start <= folders.size();)
    {
        auto end = folders.find (':', start);
        if (end == std::string::npos)
            end = folders.size();

        const auto folder = folders.substr (start, end - start);
        if (! folder.empty() && folder.front() == '/')
        {
            const auto candidate = folder + "/" + name;
            struct stat info;
            if (::stat (candidate.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Waits for the intermediate processes on threads of their own. Each exits as
// soon as it has started the opener, so a waiting thread lives a moment; the
// threads are joined at the latest when the library is unloaded, so none can
// outlive the code it runs.
class IntermediateReaper
{
public:
    ~IntermediateReaper()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (auto& waiter : waiters)
            waiter.thread.join();
    }

    void reap (pid_t pid)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        joinFinished();

        try
        {
            auto finished = std::make_shared<std::atomic<bool>> (false);
            waiters.reserve (waiters.size() + 1);
            std::thread thread ([pid, finished] {
                waitFor (pid);
                finished->store (true);
            });
            waiters.push_back ({ std::move (thread), std::move (finished) });
        }
        catch (const std::exception&)
        {
            // No thread to be had: the process is about to exit anyway.
            waitFor (pid);
        }
    }

    static IntermediateReaper& instance()
    {
        static IntermediateReaper reaper;
        return reaper;
    }

private:
    struct Waiter
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    static void waitFor (pid_t pid)
    {
        while (::waitpid (pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }

    void joinFinished()
    {
        for (auto it = waiters.begin(); it != waiters.end();)
        {
            if (it->finished->load())
            {
                it->thread.join();
                it = waiters.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    std::mutex mutex;
    std::vector<Waiter> waiters;
};

// The highest file descriptor number a process may have open, for closing
// them one by one where the kernel cannot close a range.
int descriptorLimit()
{
    rlimit limit {};
    if (::getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536)
        return 65536;
    return (int) limit.rlim_cur;
}

// Runs in the intermediate process, a copy of a process that may have many
// threads: only calls that are safe there (async-signal-safe) are made. The
// opener starts in a session of its own with default signal handling and
// only the standard streams open (the host's audio devices and sockets stay
// with the host), and is adopted by the system when this process exits.
[[noreturn]] void startOpener (const char* program, char* const* argv, int maxDescriptor)
{
    sigset_t none;
    ::sigemptyset (&none);
    ::sigprocmask (SIG_SETMASK, &none, nullptr);

    struct sigaction defaultAction
    {
    };
    defaultAction.sa_handler = SIG_DFL;
    ::sigemptyset (&defaultAction.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        ::sigaction (signalNumber, &defaultAction, nullptr);

    ::setsid();

    const pid_t opener = ::fork();
    if (opener == 0)
    {
#ifdef SYS_close_range
        if (::syscall (SYS_close_range, 3u, ~0u, 0u) != 0)
#endif
            for (int fd = 3; fd < maxDescriptor; ++fd)
                ::close (fd);

        ::execve (program, argv, environ);
        ::_exit (127);
    }
    ::_exit (opener < 0 ? 1 : 0);
}

bool launch (std::initializer_list<const char*> programs, const juce::String& target)
{
    for (const auto* name : programs)
    {
        const auto program = findProgram (name);
        if (program.empty())
            continue;

        // Everything the new process needs is made before it exists.
        std::string programName (name);
        std::string argument = target.toStdString();
        char* const argv[] { programName.data(), argument.data(), nullptr };
        const int maxDescriptor = descriptorLimit();

        const pid_t intermediate = ::fork();
        if (intermediate < 0)
            return false;
        if (intermediate == 0)
            startOpener (program.c_str(), argv, maxDescriptor);

        IntermediateReaper::instance().reap (intermediate);
        return true;
    }
    return false;
}
} // namespace

bool DesktopOpener::openFile (const juce::File& file) { return launch ({ "xdg-open" }, file.getFullPathName()); }

bool DesktopOpener::openWebAddress (const juce::String& address) { return launch ({ "xdg-open", "x-www-browser" }, address); }

#else

bool DesktopOpener::openFile (const juce::File& file) { return file.startAsProcess(); }

bool DesktopOpener::openWebAddress (const juce::String& address) { return juce::URL (address).launchInDefaultBrowser(); }

#endif
