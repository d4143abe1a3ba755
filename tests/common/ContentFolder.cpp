/*
 * Writes real content files for tests and runs the content tool as a child process. The writers
 * turn an asset path into a file below the root and create its directories first; picture and
 * sound errors are thrown as exceptions. RunContentTool captures both output streams through pipes
 * and then collects the exit status.
 */
#include "ContentFolder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/image/Image.h"

// POSIX leaves this declaration to the program; it is passed on so that the tool inherits the
// environment.
extern char** environ;

namespace crisp::testing {

namespace {

void EnsureParent(const std::string& file) { std::filesystem::create_directories(std::filesystem::path(file).parent_path()); }

std::string ReadFd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // Zero means that all write ends are closed, a negative value an error; either way the text
    // read so far is returned.
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  return text;
}

}  // namespace

void ContentFolder::Text(const std::string& assetPath, const std::string& bytes) const {
  const std::string file = File(assetPath);
  EnsureParent(file);
  std::ofstream(file, std::ios::binary) << bytes;
}

void ContentFolder::Png(const std::string& assetPath, int width, int height, std::uint32_t rgba) const {
  const std::string file = File(assetPath);
  EnsureParent(file);
  std::string error;
  if (!platform::WritePng(platform::Image::Filled(width, height, rgba), file, &error)) throw std::runtime_error(error);
}

void ContentFolder::Wav(const std::string& assetPath, double seconds, int frequency, int channels) const {
  const std::string file = File(assetPath);
  EnsureParent(file);
  SF_INFO info{};
  info.samplerate = frequency;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!sound) throw std::runtime_error(sf_strerror(nullptr));
  // A frame holds one sample per channel: 0.5 seconds at 8000 Hz are 4000 frames, which is 8000
  // samples with two channels.
  const sf_count_t frames = sf_count_t(seconds * frequency);
  std::vector<short> samples(size_t(frames) * size_t(channels));
  // The peak of 1000 is far below the 16-bit limit of 32767, which keeps the tone quiet.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = short(1000 * std::sin(double(i) * 0.05));
  sf_writef_short(sound, samples.data(), frames);
  sf_close(sound);
}

ToolRun RunContentTool(const std::string& tool, const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout and stderr become the write ends of the pipes, and it closes the read ends,
  // which only the parent uses.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  // The pointers refer to tool and args, which outlive the call, and the list must end with a null
  // pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its own write ends before reading, or ReadFd would never see the end of
  // the stream.
  close(out[1]);
  close(err[1]);
  ToolRun run;
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    // exitCode keeps its default of -1 here, so a tool that did not start cannot look successful.
    run.err = "cannot start " + tool;
    return run;
  }
  // The tool's messages in tests stay far below a pipe's capacity, so stdout can be drained first.
  run.out = ReadFd(out[0]);
  run.err = ReadFd(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A tool ended by a signal also reports -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ReadWholeFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace crisp::testing
