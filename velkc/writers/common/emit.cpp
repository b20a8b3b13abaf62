/*
 * Holds the run's one writer state and prints formatted or raw text to a writer context's stream.
 */
#include "writers/common/emit.h"

#include <cstdarg>

#include "core/diagnostics.h"

writer_run_state& writer_state() {
  // A function-local static, built on the first call and shared by every context.
  static writer_run_state state;
  return state;
}

writer_context make_writer_context(const module_view* module) {
  return writer_context{output_stream, writer_state().translate_off_depth, module};
}

void emit(writer_context& w, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vfprintf(w.stream, fmt, args);
  va_end(args);
}

void emit_text(writer_context& w, std::string_view text) { std::fwrite(text.data(), 1, text.size(), w.stream); }
