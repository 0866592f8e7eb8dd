// A private CUPS scheduler for the printing tests: cupsd started in a temp
// folder (its own configuration, spool, cache and state, listening on a
// socket there), queues whose backend copies each job and its options into
// the folder, and CUPS_SERVER pointing at it. Nothing of the system's CUPS
// is read or changed. The scheduler is stopped by its pid.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "tests/support/ZarvelTestSupport.h"

namespace zarvel::testing {

class TPrivateCups {
public:
  TPrivateCups();
  ~TPrivateCups();
  TPrivateCups(const TPrivateCups&) = delete;
  TPrivateCups& operator=(const TPrivateCups&) = delete;

  // Why the scheduler cannot run here (not root, cupsd missing, it did not
  // start); empty when it runs.
  const std::string& SkipReason() const { return fSkipReason; }

  // A queue named `name` over the committed sink PPD; true when lpadmin made it.
  bool AddQueue(const std::string& name);
  bool SetDefault(const std::string& name);
  // Stops the scheduler (the queues stay configured but unreachable).
  void Stop();

  // The socket the scheduler listens on, as CUPS_SERVER names it.
  const std::string& Socket() const { return fSocket; }
  // Runs a CUPS client tool against this scheduler; its exit status.
  int RunClient(const std::string& command, std::string* output = nullptr) const;

  // The PDF the sink received for job `id` and its "title=", "copies=" and
  // "options=" lines; waits (bounded) for the job to reach the sink.
  // Empty when it never did.
  std::string SinkJob(int32_t id) const;
  std::string SinkOptions(int32_t id) const;
  std::string SinkJobPath(int32_t id) const;

private:
  bool WaitUntilRunning() const;

  TTempDir fDir;
  std::string fSocket;
  std::string fSinkDir;
  std::string fSkipReason;
  pid_t fPid = -1;
};

}  // namespace zarvel::testing
