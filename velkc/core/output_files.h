// The files a run writes (the -o file, each -split file, the bench file).
// Each is written to a temporary file made beside its target and put in
// place only when the whole run has succeeded: a run that fails, is
// interrupted or aborts leaves every existing file as it was, and no
// temporary behind. The input is never an output: a target that is the
// input file (the same file, links included) is refused before anything is
// opened for writing.
#pragma once

#include <cstdio>
#include <string>

// A file the run reads (standard input, or each file named with -f); an
// output that names one, or the descriptor it is read through, is refused.
// Null protects nothing; a stream that is no plain file only its descriptor.
void protect_input_file(FILE* input);

// Whether `path` names a protected input file (or, with `input_path`, the
// file that path names: for checks before the input is open).
bool is_input_file(const std::string& path);
bool same_file(const std::string& path, const std::string& input_path);

// Ends the run with "AA140:Output file would replace the input file" near
// `path` when it names the protected input.
void refuse_input_as_output(const std::string& path);

// A new output file for `target`, opened with `mode`: a temporary beside the
// target, or the target itself when that exists and is no plain file (a
// device or a pipe cannot be replaced). An open descriptor of the run named
// as a path (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written where it
// stands, at its offset. A symbolic link is followed to the file it names,
// which is made when missing; the link stays. The replacement gets the mode
// (and, where the user may give it, the group) of the file it replaces.
// Refuses (fatal) the input file (AA140), a loop of links (AA154), the file
// the messages go to under any name (AA162: the same file, compared as the
// input is, also through another process's descriptor), and a target whose
// directory does not take the temporary (AA161). A file that cannot be made
// ends the run with "`failure_message` (REASON)" near the target: the
// system's reason, or that a descriptor named is not open or is open for
// reading only.
FILE* open_output_file(const std::string& target, const char* mode, const char* failure_message);

// Puts every file opened so far in place, in the order they were opened: all
// of them or none. Every signal is held off meanwhile, so one that comes
// then ends the process once the files are new. When one cannot be put in
// place, those before it are taken back (the older files return, files new
// to their directory go) and no temporary is left; the result is false and
// names that target. (On a file system without hard links, an older file
// already replaced cannot come back.)
bool commit_output_files(std::string& failed_target);

// Removes every temporary not yet in place (a failed run).
void discard_output_files();

// From now on every signal that ends the process and can be caught (SIGINT,
// SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGSEGV, an abort ...)
// removes the temporaries before the process ends, and so does any exit
// before the run's end has put them in place. SIGXFSZ is ignored: a file
// past the size limit fails its write, which the run reports.
void install_output_cleanup();
