#include <pthread.h>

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
  int status;
};

void* run(void* p) {
  auto* args = static_cast<run_arguments*>(p);
  args->status = velkc_main(args->argc, args->argv);
  return nullptr;
}

}  // namespace

// The whole run happens on the one thread started here; the first thread
// only waits for it. Without that stack the run goes on where it is.
int main(int argc, char** argv) {
  run_arguments args{argc, argv, 0};
  pthread_attr_t attributes;
  pthread_t runner;
  if (pthread_attr_init(&attributes) == 0) {
    bool started = pthread_attr_setstacksize(&attributes, run_stack_bytes) == 0 &&
                   pthread_create(&runner, &attributes, run, &args) == 0;
    pthread_attr_destroy(&attributes);
    if (started && pthread_join(runner, nullptr) == 0) return args.status;
    if (started) return 1;
  }
  return velkc_main(argc, argv);
}
