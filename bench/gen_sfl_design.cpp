// Writes one design of about LINES source lines, in Velk or in SFL, to
// standard output:
//   gen_sfl_design velk|sfl LINES
// Both texts describe the same hardware block for block: a leaf module
// (registers, a memory, a four-state controller, a control input, wide
// expressions) and a module above it with two instances of the leaf, so that
// the two front ends and the lowering carry the same load. In SFL the
// controller is a stage with states, in Velk a module state machine.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One block; every "%1$d" is the block's number, which keeps the names apart.
constexpr const char* velk_block =
    "// block %1$d\n"
    "declare leaf%1$d {\n"
    "  input a[32], b[32];\n"
    "  input en;\n"
    "  func_in start;\n"
    "  output y[32];\n"
    "  output q[4];\n"
    "}\n"
    "module leaf%1$d {\n"
    "  reg acc[32] = 0;\n"
    "  reg cnt[4] = 0;\n"
    "  mem m[16][32];\n"
    "  wire w[32], v[32];\n"
    "  state_name IDLE, RUN, WAIT, DONE;\n"
    "  first_state IDLE;\n"
    "  w = (a + b) ^ (a & ~b);\n"
    "  v = {w[15:0], w[31:16]} | (a ^ b);\n"
    "  y = acc ^ w ^ v ^ m[cnt];\n"
    "  q = cnt;\n"
    "  if (en) m[a[3:0]] := a ^ b;\n"
    "  func start cnt := cnt + 1;\n"
    "  state IDLE {\n"
    "    if (en) goto RUN;\n"
    "  }\n"
    "  state RUN {\n"
    "    acc := acc + a;\n"
    "    goto WAIT;\n"
    "  }\n"
    "  state WAIT {\n"
    "    acc := acc ^ b;\n"
    "    if (acc == b) goto DONE;\n"
    "  }\n"
    "  state DONE goto IDLE;\n"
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
    "  u.en = go;\n"
    "  v.a = z ^ last;\n"
    "  v.b = u.y;\n"
    "  v.en = ~go;\n"
    "  if (go) u.start();\n"
    "  else v.start();\n"
    "  last := u.y ^ v.y;\n"
    "  r = last ^ (u.y & v.y);\n"
    "  k = {u.q, v.q};\n"
    "}\n";

constexpr const char* sfl_block =
    "/* block %1$d */\n"
    "declare leaf%1$d {\n"
    "  input a<32>, b<32>;\n"
    "  input en;\n"
    "  instrin start;\n"
    "  output y<32>;\n"
    "  output q<4>;\n"
    "}\n"
    "circuit leaf%1$d {\n"
    "  reg_wr acc<32>, cnt<4>;\n"
    "  mem m[16]<32>;\n"
    "  sel w<32>, v<32>;\n"
    "  stage_name ctl { task run(); }\n"
    "  w = (a + b) @ (a & ^b);\n"
    "  v = (w<15:0> || w<31:16>) | (a @ b);\n"
    "  y = acc @ w @ v @ m[cnt];\n"
    "  q = cnt;\n"
    "  if (en) m[a<3:0>] := a @ b;\n"
    "  instruct start cnt := cnt + 0x1;\n"
    "  generate ctl.run();\n"
    "  stage ctl {\n"
    "    state_name IDLE, RUN, WAIT, DONE;\n"
    "    first_state IDLE;\n"
    "    state IDLE if (en) goto RUN;\n"
    "    state RUN par {\n"
    "      acc := acc + a;\n"
    "      goto WAIT;\n"
    "    }\n"
    "    state WAIT par {\n"
    "      acc := acc @ b;\n"
    "      if (acc == b) goto DONE;\n"
    "    }\n"
    "    state DONE goto IDLE;\n"
    "  }\n"
    "}\n"
    "declare pair%1$d {\n"
    "  input x<32>, z<32>;\n"
    "  input go;\n"
    "  output r<32>;\n"
    "  output k<8>;\n"
    "}\n"
    "circuit pair%1$d {\n"
    "  leaf%1$d u, v;\n"
    "  reg_wr last<32>;\n"
    "  u.a = x;\n"
    "  u.b = z;\n"
    "  u.en = go;\n"
    "  v.a = z @ last;\n"
    "  v.b = u.y;\n"
    "  v.en = ^go;\n"
    "  alt { go: u.start(); else: v.start(); }\n"
    "  last := u.y @ v.y;\n"
    "  r = last @ (u.y & v.y);\n"
    "  k = u.q || v.q;\n"
    "}\n";

long lines_per_block(const char* block) {
  long n = 0;
  for (const char* p = block; *p; ++p) n += *p == '\n';
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "velk") != 0 && std::strcmp(argv[1], "sfl") != 0)) {
    std::fprintf(stderr, "usage: gen_sfl_design velk|sfl LINES\n");
    return 1;
  }
  const char* block = std::strcmp(argv[1], "sfl") == 0 ? sfl_block : velk_block;
  long lines = std::strtol(argv[2], nullptr, 10);
  long blocks = lines / lines_per_block(block);
  if (blocks < 1) blocks = 1;
  for (long i = 0; i < blocks; ++i) std::printf(block, static_cast<int>(i));
  return 0;
}
