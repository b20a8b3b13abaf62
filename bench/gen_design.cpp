// Writes a valid Velk design of about LINES source lines to standard output:
//   gen_design LINES
// The design is a run of blocks, each a leaf module (registers, a memory, a
// state machine, a sequence with a label and a wide expression) and a module
// above it with two instances of the leaf, so that the scanner, the parser,
// the lowering, the net checks and the writer all carry load in proportion
// to the size.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One block; every "%1$d" is the block's number, which keeps the names apart.
constexpr const char* block_text =
    "// block %1$d\n"
    "declare leaf%1$d {\n"
    "  input a[32], b[32];\n"
    "  input sel;\n"
    "  func_in start;\n"
    "  output y[32];\n"
    "  output q[4];\n"
    "  output st[2];\n"
    "}\n"
    "module leaf%1$d {\n"
    "  reg acc[32] = 0;\n"
    "  reg cnt[4] = 0;\n"
    "  reg ph[2] = 0;\n"
    "  mem m[16][32];\n"
    "  wire w[64], v[64];\n"
    "  label_name again;\n"
    "  state_name IDLE, RUN, WAIT, DONE;\n"
    "  first_state IDLE;\n"
    "  w = ({a, b} + {b, a}) ^ ({a, a} & {b, ~b});\n"
    "  v = (w << 3) | (w >> 5) | {32'h%1$08x, a ^ b};\n"
    "  y = acc ^ w[31:0] ^ v[63:32] ^ m[cnt];\n"
    "  q = cnt;\n"
    "  st = ph;\n"
    "  if (sel) m[a[3:0]] := a + b + %1$d;\n"
    "  state IDLE {\n"
    "    if (sel) goto RUN;\n"
    "  }\n"
    "  state RUN {\n"
    "    acc := acc + a;\n"
    "    goto WAIT;\n"
    "  }\n"
    "  state WAIT {\n"
    "    acc := acc - b;\n"
    "    if (acc == b) goto DONE;\n"
    "  }\n"
    "  state DONE {\n"
    "    goto IDLE;\n"
    "  }\n"
    "  func start seq {\n"
    "    ph := 1;\n"
    "    again:\n"
    "    cnt := cnt + 1;\n"
    "    if (cnt != a[3:0]) goto again;\n"
    "    ph := 2;\n"
    "  }\n"
    "}\n"
    "declare pair%1$d {\n"
    "  input x[32], z[32];\n"
    "  input go;\n"
    "  output r[32];\n"
    "  output k[8];\n"
    "}\n"
    "module pair%1$d {\n"
    "  leaf%1$d u, v;\n"
    "  reg last[32] = 0;\n"
    "  u.a = x;\n"
    "  u.b = z;\n"
    "  u.sel = go;\n"
    "  v.a = z ^ last;\n"
    "  v.b = u.y;\n"
    "  v.sel = ~go;\n"
    "  if (go) u.start();\n"
    "  else v.start();\n"
    "  last := u.y + v.y;\n"
    "  r = last ^ (u.y & v.y);\n"
    "  k = {u.q, v.q} + {u.st, v.st, u.st, v.st};\n"
    "}\n";

long lines_per_block() {
  long n = 0;
  for (const char* p = block_text; *p; ++p) n += *p == '\n';
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_design LINES\n");
    return 1;
  }
  long lines = std::strtol(argv[1], nullptr, 10);
  long blocks = lines / lines_per_block();
  if (blocks < 1) blocks = 1;
  for (long i = 0; i < blocks; ++i) std::printf(block_text, static_cast<int>(i));
  return 0;
}
