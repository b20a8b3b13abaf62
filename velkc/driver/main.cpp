#include <pthread.h>
#include <signal.h>

#include <cstddef>

#include "driver/driver.h"

namespace {

// Elaboration, widths and the writers recurse once per level of an
// expression, and generated designs nest expressions tens of thousands of
// levels deep (up to the limit the lowering enforces). The run therefore
// gets a stack of its own this large; its pages are only taken as used.
constexpr std::size_t run_stack_bytes = std::size_t{1} << 30;

struct run_arguments {
  int argc;
  char** argv;
  sigset_t signals;  // the mask the process started with
  int status;
};

void* run(void* p) {
  auto* args = static_cast<run_arguments*>(p);
  pthread_sigmask(SIG_SETMASK, &args->signals, nullptr);
  args->status = velkc_main(args->argc, args->argv);
  return nullptr;
}

}  // namespace

// The whole run happens on the one thread started here; the first thread
// only waits for it, with every signal blocked: a signal that ends the run
// is handled on the thread that makes the output files, which therefore
// makes none after the handler has removed the temporaries. Without that
// stack the run goes on where it is.
int main(int argc, char** argv) {
  run_arguments args{argc, argv, {}, 0};
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &args.signals);
  pthread_attr_t attributes;
  pthread_t runner;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstacksize(&attributes, run_stack_bytes) == 0 &&
              pthread_create(&runner, &attributes, run, &args) == 0;
    pthread_attr_destroy(&attributes);
  }
  bool joined = started && pthread_join(runner, nullptr) == 0;
  // A signal that came after the run's end ends the process now.
  pthread_sigmask(SIG_SETMASK, &args.signals, nullptr);
  if (joined) return args.status;
  if (started) return 1;
  return velkc_main(argc, argv);
}
