/*
 * Runs the openssl command to make a short-lived key and certificate in a folder of the object's
 * own, and deletes the folder when the object goes. The constructor waits for the command, so the
 * files are ready once it returns. A failure is reported to the running test with what the command
 * printed, and does not throw.
 */
#include "certificate.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

Certificate::Certificate() {
  // Together with the process id this gives two certificates alive at once different folders, in
  // one process or in several.
  static std::atomic<int> made = 0;
  folder_ = std::string(TORVENHALD_TEST_TREE) + "/certificate-" + std::to_string(getpid()) + "-" +
            std::to_string(made++);
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  cert_ = folder_ + "/cert.pem";
  key_ = folder_ + "/key.pem";
  const std::string log = folder_ + "/openssl.log";
  const char* const argv[] = {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                              "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", key_.c_str(), "-out", cert_.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in the order added: standard error joins the log only after standard output
  // has been opened on it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "openssl", &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = -1;
  if (spawned == 0) waitpid(pid, &status, 0);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream said(log);
    ADD_FAILURE() << "openssl made no certificate: "
                  << std::string(std::istreambuf_iterator<char>(said), {});
  }
}

Certificate::~Certificate() {
  // With an error code the removal does not throw, which in a destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}
