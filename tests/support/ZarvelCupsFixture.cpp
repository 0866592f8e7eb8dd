/*
 * Runs a private cupsd as a child process inside a temporary directory, with its own
 * configuration, spool and a shell backend that writes each job into a sink folder. Print tests
 * can then submit jobs and read back what arrived. The constructor builds the tree, starts cupsd,
 * points CUPS_SERVER at its socket and polls until the scheduler answers; on a failure it records
 * a skip reason instead. AddQueue and SetDefault configure queues through RunClient, and SinkJob
 * waits for a job's file. The destructor stops the daemon and clears the variable.
 */
#include "tests/support/ZarvelCupsFixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// Passed to posix_spawn so that cupsd inherits the test process's environment.
extern char** environ;

namespace zarvel::testing {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";
// 200 attempts of 50 ms let each wait last about ten seconds.
constexpr int kPollAttempts = 200;
constexpr auto kPollStep = std::chrono::milliseconds(50);

// Writes each job and the options it came with beside each other; the
// folder is the device URI's path. 0700 so that cupsd runs it as root.
constexpr std::string_view kSinkBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct sink "Unknown" "Zarvel test sink"'; exit 0; fi
dir="${DEVICE_URI#sink:}"
if [ -n "$6" ]; then cat "$6" > "$dir/job-$1.part"; else cat > "$dir/job-$1.part"; fi
printf 'title=%s\ncopies=%s\noptions=%s\n' "$3" "$4" "$5" > "$dir/job-$1.options"
mv "$dir/job-$1.part" "$dir/job-$1.pdf"
exit 0
)";

void Sleep() { std::this_thread::sleep_for(kPollStep); }

}  // namespace

TPrivateCups::TPrivateCups() {
  if (geteuid() != 0) {
    fSkipReason = "a private cupsd needs root";
    return;
  }
  if (!HasTool(kCupsd) || access(kCupsExec, X_OK) != 0 || !HasTool("lpadmin")) {
    fSkipReason = "cupsd, cups-exec or lpadmin is not installed";
    return;
  }
  const std::string root = fDir.Path();
  fSocket = root + "/cupsd.sock";
  fSinkDir = root + "/sink";
  // These folders are the ones cups-files.conf names below.
  for (const char* folder : {"conf", "spool", "cache", "state", "tmp", "log", "bin/backend", "bin/daemon", "sink"})
    fs::create_directories(fs::path(root) / folder);
  // ServerBin points at root/bin, so the daemon helper must sit in its daemon folder.
  fs::copy_file(kCupsExec, root + "/bin/daemon/cups-exec");
  WriteWholeFile(root + "/bin/backend/sink", kSinkBackend);
  chmod((root + "/bin/backend/sink").c_str(), 0700);
  // cupsd listens only on the socket path, with no authentication and access allowed to all.
  WriteWholeFile(root + "/conf/cupsd.conf", "Listen " + fSocket +
                                                "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                                "DefaultPaperSize A4\nDefaultAuthType None\n"
                                                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                                "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n"
                                                "</Policy>\n");
  WriteWholeFile(root + "/conf/cups-files.conf",
                 "ServerRoot " + root + "/conf\nRequestRoot " + root + "/spool\nCacheDir " + root +
                     "/cache\nStateDir " + root + "/state\nTempDir " + root + "/tmp\nServerBin " + root +
                     "/bin\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                     "/log/access_log\nPageLog " + root + "/log/page_log\nSandboxing Relaxed\n");

  const std::string conf = root + "/conf/cupsd.conf", files = root + "/conf/cups-files.conf";
  const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
  // -f keeps cupsd in the foreground, so fPid stays the daemon's own process and Stop can signal
  // and reap it.
  if (posix_spawn(&fPid, kCupsd, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    fPid = -1;
    fSkipReason = "cupsd could not be started";
    return;
  }
  // Set only after the spawn, so the daemon's environment lacks it while client tools started
  // later by this process see it.
  setenv("CUPS_SERVER", fSocket.c_str(), 1);
  // The default must be the scheduler's, not one a variable names.
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  // A daemon that never answers is still stopped by the destructor, because fPid remains set.
  if (!WaitUntilRunning()) fSkipReason = "the private cupsd did not come up";
}

TPrivateCups::~TPrivateCups() {
  Stop();
  unsetenv("CUPS_SERVER");
}

bool TPrivateCups::WaitUntilRunning() const {
  for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
    // lpstat -r succeeds either way; it says whether the scheduler runs.
    std::string answer;
    if (access(fSocket.c_str(), F_OK) == 0 && RunClient("lpstat -r", &answer) == 0 &&
        answer.find("scheduler is running") != std::string::npos)
      return true;
    int status = 0;
    // Ends the wait early when cupsd has already exited.
    if (waitpid(fPid, &status, WNOHANG) == fPid) return false;
    Sleep();
  }
  return false;
}

void TPrivateCups::Stop() {
  // Stop is idempotent: fPid is -1 once the child is reaped or was never started.
  if (fPid <= 0) return;
  kill(fPid, SIGTERM);
  int status = 0;
  waitpid(fPid, &status, 0);
  fPid = -1;
}

int TPrivateCups::RunClient(const std::string& command, std::string* output) const {
  // The socket is also named inline, so the client finds it even without the process variable.
  return RunTool("CUPS_SERVER=" + ShellQuote(fSocket) + " " + command, output);
}

bool TPrivateCups::AddQueue(const std::string& name) {
  // -E enables the queue, and the backend strips the "sink:" prefix from the device URI to find
  // the folder.
  return RunClient("lpadmin -p " + ShellQuote(name) + " -E -v " + ShellQuote("sink:" + fSinkDir) + " -P " +
                   ShellQuote(ZARVEL_PRINTING_PPD) + " 2>/dev/null") == 0;
}

bool TPrivateCups::SetDefault(const std::string& name) {
  return RunClient("lpadmin -d " + ShellQuote(name) + " 2>/dev/null") == 0;
}

std::string TPrivateCups::SinkJobPath(int32_t id) const {
  return fSinkDir + "/job-" + std::to_string(id) + ".pdf";
}

std::string TPrivateCups::SinkJob(int32_t id) const {
  const std::string path = SinkJobPath(id);
  // The backend writes into a .part file and renames it, so once the .pdf exists the job is
  // complete.
  for (int attempt = 0; attempt < kPollAttempts && access(path.c_str(), F_OK) != 0; ++attempt) Sleep();
  return ReadWholeFile(path);
}

std::string TPrivateCups::SinkOptions(int32_t id) const {
  // The options file is written before that rename, so after the job appears it is in place; a
  // missing job yields empty options.
  if (SinkJob(id).empty()) return {};
  return ReadWholeFile(fSinkDir + "/job-" + std::to_string(id) + ".options");
}

}  // namespace zarvel::testing
