/*
 * Starts the server as a child process with its output on pipes and sees to its end. The
 * constructor spawns it, leaves a thread gathering its standard error into the log, and reads the
 * port from its first line of standard output. The log is shared with that thread under the mutex;
 * the process id and status belong to the test's thread, and the id goes to -1 once the child is
 * reaped. RunServerToEnd does without the class, for runs that end by themselves.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// The child: its standard output and error on the pipes, killed should the
// test die first.
pid_t Spawn(const std::vector<std::string>& args, int out, int err) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(TORVENHALD_SERVER));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Taken before the fork: should the parent die before prctl has set the death signal, no signal
  // would come, and the changed parent id is the one sign of it.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // The copies made by dup2 stay open across execv, while the pipes' own descriptors close there
    // by O_CLOEXEC.
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// What the descriptor gives until its end, or until `until` is true of it.
template <typename Until>
bool ReadUntil(int fd, std::string& into, Clock::time_point deadline, Until until) {
  while (!until(into)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the deadline check decides.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return until(into);
    into.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes";
    return;
  }
  std::vector<std::string> all{"--listen", "127.0.0.1:0"};
  all.insert(all.end(), args.begin(), args.end());
  pid_ = Spawn(all, out[1], err[1]);
  // While the test held a write end too, its readers would not see the end of the pipe when the
  // child exits.
  close(out[1]);
  close(err[1]);
  // Reading all along also keeps the server from blocking on a full pipe.
  reader_ = std::thread([this, fd = err[0]] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
      const std::lock_guard lock(mutex_);
      log_.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
  });
  std::string said;
  const std::string_view prefix = "listening on 127.0.0.1:";
  const bool told = ReadUntil(out[0], said, Clock::now() + std::chrono::seconds(20),
                              [](const std::string& s) { return s.find('\n') != std::string::npos; });
  close(out[0]);
  if (!told || !said.starts_with(prefix)) {
    ADD_FAILURE() << "the server did not say its port: '" << said << "' " << Log();
    return;
  }
  const char* first = said.data() + prefix.size();
  std::from_chars(first, said.data() + said.find('\n'), port_);
}

ServerProcess::~ServerProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  // Joined after the kill: the thread's read ends when the child's side of the pipe closes.
  if (reader_.joinable()) reader_.join();
}

bool ServerProcess::Running() {
  if (pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) == 0) return true;
  // Once waitpid has reaped the child its id may be given to another process, so it must not be
  // signalled again. The status stays for Terminate.
  pid_ = -1;
  return false;
}

int ServerProcess::Terminate() {
  if (!Running()) return status_;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    if (!Running()) return status_;
    // The child's end is not a descriptor to wait on: a short poll it is.
    poll(nullptr, 0, 10);
  }
  return -1;
}

bool ServerProcess::WaitLog(std::string_view text, std::chrono::seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (Log().find(text) != std::string::npos) return true;
    poll(nullptr, 0, 10);
  }
  return false;
}

std::string ServerProcess::Log() {
  const std::lock_guard lock(mutex_);
  return log_;
}

Finished RunServerToEnd(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {-1, "", ""};
  const pid_t pid = Spawn(args, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  Finished finished{-1, "", ""};
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  const auto never = [](const std::string&) { return false; };
  ReadUntil(out[0], finished.out, deadline, never);
  ReadUntil(err[0], finished.err, deadline, never);
  close(out[0]);
  close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // The status is still -1 here, as for a child ended by a signal.
      return finished;
    }
    poll(nullptr, 0, 10);
  }
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}
