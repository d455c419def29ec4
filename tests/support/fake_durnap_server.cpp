// A stand-in for a Durnap server in the tests. Copied (never linked) under a
// server's file name, it does what the file "<its path>.fake" says:
//   every line is printed to stdout as it stands, flushed at once;
//   "@err <text>" prints the text to stderr instead;
//   "@exit" ends the program there (exit code 1).
// It follows that file, so lines a test appends later are printed as they
// come. Each start adds "start pid=<pid> ms=<epoch ms> argc=<arguments>
// cwd=<directory>" to "<its path>.runs", and SIGTERM ends it after adding
// "term pid=<pid>" there. Without a .fake file it prints nothing and waits.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t terminated = 0;

void OnTerm(int) { terminated = 1; }

std::string OwnPath(const char* argv0) {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) return std::string(buffer, static_cast<size_t>(n));
    return argv0;
}

void AppendLine(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Reads what was added to the script since the last call.
std::string ReadNew(const std::string& path, off_t& offset) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string out;
    char buffer[4096];
    if (::lseek(fd, offset, SEEK_SET) == offset) {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGTERM, OnTerm);
    const std::string self = OwnPath(argv[0]);
    const std::string script = self + ".fake";
    const std::string runs = self + ".runs";

    char cwd[4096] = "";
    if (!::getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    AppendLine(runs, "start pid=" + std::to_string(::getpid()) + " ms=" + std::to_string(ms) +
                         " argc=" + std::to_string(argc - 1) + " cwd=" + cwd);

    off_t offset = 0;
    std::string pending; // a line not yet ended in the script
    // Bounded even if nobody ends it: a test that forgets it cannot leave it for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!terminated && std::chrono::steady_clock::now() < deadline) {
        const std::string added = ReadNew(script, offset);
        offset += static_cast<off_t>(added.size());
        pending += added;
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "@exit" || line == "@exit\r") return 1;
            if (line.rfind("@err ", 0) == 0)
                WriteAll(2, line.substr(5) + "\n");
            else
                WriteAll(1, line + "\n");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (terminated) AppendLine(runs, "term pid=" + std::to_string(::getpid()));
    return 0;
}
