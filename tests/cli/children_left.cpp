// torvenhald-children-left COMMAND [ARG...]: runs COMMAND and, once it has
// ended, tells whether it left any process of its own behind, running or
// ended but never waited for. As a child subreaper, this program becomes
// the parent of every such process the moment COMMAND ends, before its end
// can be waited for, so nothing is missed and nothing depends on timing.
// Exits with COMMAND's status (128 + the signal if one killed it) when it
// left nothing; otherwise ends and reaps what it left, says how many on
// stderr and exits 125.
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static pid_t WaitFor(pid_t pid, int& status) {
  pid_t ended;
  while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return ended;
}

// The processes whose parent is this one, as /proc lists them.
static std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    FILE* stat = std::fopen(("/proc/" + std::string(entry->d_name) + "/stat").c_str(), "r");
    if (stat == nullptr) continue;
    char line[1024];
    const bool got = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    // After the name in parentheses, which may hold anything: the state,
    // then the parent.
    const std::string text = got ? line : "";
    const std::size_t name_end = text.rfind(')');
    char state;
    int parent;
    if (name_end != std::string::npos &&
        std::sscanf(text.c_str() + name_end + 1, " %c %d", &state, &parent) == 2 &&
        parent == getpid())
      children.push_back(pid);
  }
  closedir(proc);
  return children;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: torvenhald-children-left COMMAND [ARG...]\n", stderr);
    return 125;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror("torvenhald-children-left: prctl");
    return 125;
  }
  const pid_t command = fork();
  if (command < 0) {
    std::perror("torvenhald-children-left: fork");
    return 125;
  }
  if (command == 0) {
    execvp(argv[1], argv + 1);
    std::perror("torvenhald-children-left: exec");
    _exit(127);
  }
  int status = 0;
  if (WaitFor(command, status) != command) {
    std::perror("torvenhald-children-left: waitpid");
    return 125;
  }
  // What is left is ours now; one that is ended may leave its own to us in
  // turn, so until none is left.
  int left = 0;
  for (std::vector<pid_t> children; !(children = Children()).empty();) {
    for (const pid_t child : children) kill(child, SIGKILL);
    for (const pid_t child : children) {
      int ignored;
      WaitFor(child, ignored);
    }
    left += static_cast<int>(children.size());
  }
  if (left > 0) {
    std::fprintf(stderr, "torvenhald-children-left: %s left %d processes behind\n", argv[1],
                 left);
    return 125;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
