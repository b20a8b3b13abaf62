// The largest sizes the compiler takes. Each stands far above what a real
// design needs and far below what would exhaust the machine: everything past
// them is refused at its line with a message, before anything is built for
// it. (The sizes the language itself fixes, the stacks' 65536 slots and an
// operator's 2495 operands, are with the records they bound.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/work_bound.h"

// A width in bits: of a terminal, wire, register, memory word, sized value,
// replication, sign extension or concatenation. Constants, registers and
// their reset values are made a character per bit, and writers print
// constants bit by bit, so a width this large is already megabytes.
inline constexpr int64_t max_width_bits = int64_t{1} << 24;

// The words of one memory: the simulators of every output hold each word (a
// SystemC memory is a signal per word).
inline constexpr int64_t max_memory_words = int64_t{1} << 24;

// The elements of one instance array: each element gets entries and nets of
// its own for every terminal.
inline constexpr int64_t max_instance_elements = int64_t{1} << 20;

// The deepest nesting of operators and statements a description may have.
// The compiler's own stack (see main) holds the recursion of every walker at
// this depth, and the widths, taken again at every level, keep a statement
// this deep to seconds.
inline constexpr int max_nesting_depth = 10000;

// The operators a guard may hold before it is given a net of its own. A
// guard is printed again with every term made under it, and the guards of
// later alt items, else branches and nested statements are built on it: kept
// this small, a design's text grows with its statements, not with the
// square or cube of their count, while the guards of everyday conditions
// stay written out where they are used.
inline constexpr int max_guard_operators = 8;

// A compile-time loop that has not ended after this many rounds is taken to
// never end (its condition does not depend on the loop variable).
inline constexpr long max_generate_iterations = 1000000;

// The work of a run, in steps (work_bound.h): every expression node
// elaborated, every part a replication or an ascending range is made of,
// every node of a generate loop's body in every round, the bits of every
// constant the compiler makes, and every terminal of every instance, which
// gets a net, checks and text of its own and costs several steps.
// Each description (a module, a declare block, a structure) may do its own
// base and so many steps for every token of its own text: designs do one or
// two steps a token, and the base holds what one module of a real design
// asks for beyond its text (a generate nest of a quarter of a million
// rounds, a wide and-or multiplexer of hundreds of replications, thousands
// of ascending ranges of a wide bus: a few million steps, seconds of work
// and text in proportion to it). A module that asks for more than its text
// and the base (a loop that does not end, loops nested a thousand rounds
// three deep, an instance array of a million elements of a large module)
// stops at the construct that passes the bound, within seconds and before
// gigabytes are built. The whole run may do a larger base and so many steps
// for every token: so many modules of a design each within its own bound
// compile, while copies of one module that each ask for the most a module
// may do stop after two of them, so that a run ends within about twice
// the cost of its largest module.
inline constexpr int64_t module_work_steps_base = int64_t{1} << 23;
inline constexpr int64_t run_work_steps_base = int64_t{1} << 24;
inline constexpr int64_t work_steps_per_token = 8;
inline constexpr int64_t instance_terminal_steps = 8;
// A constant the compiler makes, or a sign extension, is a step for so many
// of its bits (it is a character a bit, and printed bit by bit).
inline constexpr int64_t constant_bits_per_step = 64;

// The text a message prints after "near" (the token at hand): a few hundred
// characters show where the message points; the rest of a long token (a name
// or string of megabytes) would only be printed again in every message about
// it. A longer text is cut there and ends in near_text_cut_mark.
inline constexpr std::size_t max_near_text_length = 256;
inline constexpr const char* near_text_cut_mark = "...";

// The messages of the limits, at the line of the construct.
inline constexpr const char* width_too_large = "AA141:Width too large (at most 16777216 bits)";
inline constexpr const char* memory_too_large = "AA142:Memory too large (at most 16777216 words)";
inline constexpr const char* instance_array_too_large = "Y9091:Instance array too large (at most 1048576 elements)";
// With the bound that was passed: the construct alone asks for more than
// its module may do, or it is where its module's work, or the run's, passed
// the bound.
inline constexpr work_messages expression_work_too_large{
    "AA144:Expression too large to elaborate (more than %lld steps)",
    "AA144:Expression too large to elaborate (the work of its module passes %lld steps here)",
    "AA144:Expression too large to elaborate (the work of the run passes %lld steps here)"};
inline constexpr work_messages generate_work_too_large{
    "AA145:Generate loop too long (more than %lld steps)",
    "AA145:Generate loop too long (the work of its module passes %lld steps here)",
    "AA145:Generate loop too long (the work of the run passes %lld steps here)"};
inline constexpr work_messages instance_work_too_large{
    "AA146:Instances too large (more than %lld steps)",
    "AA146:Instances too large (the work of its module passes %lld steps here)",
    "AA146:Instances too large (the work of the run passes %lld steps here)"};

// The symbolic links an output target is followed along before it is taken
// for a loop: as many as the system itself follows in one path.
inline constexpr int max_link_hops = 40;

// A process or descriptor number in a path under /proc is an int: longer
// digit strings name no process, and are not read as numbers.
inline constexpr std::size_t max_pid_digits = 9;
