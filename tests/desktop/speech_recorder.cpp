// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// SSIP as its clients see it: each request is a line ending in CR LF, each reply one or more
// lines "NNN-..." closed by a line "NNN ..." (2xx: done, 3xx and up: refused). SPEAK answers
// 230, then takes the message as lines up to one holding a single dot (a line of the message
// that begins with a dot comes with the dot doubled) and answers 225 with the message's number.
#include "desktop/speech_recorder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace ballistics::desktop {

namespace {

// Plays a speech service on a unix socket and keeps a list of what clients asked of it. The
// constructor opens the listening socket and a wake pipe, then starts a thread that runs Serve, a
// poll loop that owns the connections, cuts their input into lines, answers each request and
// appends to heard_. The test's thread reads heard_ and connections_ through copies taken under
// mutex_, which also guards dead_. Die writes a byte to the pipe to end the loop, and the
// destructor calls it before joining the thread.
struct Client {
  std::string Input;
  bool ReceivingText = false;
  std::string Text;
};

// A stream socket may take only part of the reply, so the rest is sent in further rounds.
// MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that would
// end the test process; the reply is then dropped.
void Send(int fd, const std::string& reply) {
  for (std::size_t sent = 0; sent < reply.size();) {
    const ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

// Loads the library only to learn whether the loader finds it, and lets it go again at once.
std::optional<std::string> MissingSpeechClient() {
  void* library = dlopen("libspeechd.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    return "libspeechd.so.2 is not installed: the tests of the program's voice need "
           "speech-dispatcher's client library (libspeechd2, scripts/test installs it)";
  }
  dlclose(library);
  return std::nullopt;
}

SpeechRecorder::SpeechRecorder() {
  // mkdtemp writes the name it chose over the X's, so this must be a writable array.
  char pattern[] = "/tmp/speech-recorder-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  socket_ = dir_ / "speechd.sock";
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    throw std::runtime_error("the stand-in speech server cannot listen on " + socket_.string());
  }
  // Started last, since Serve uses listener_ and wake_ from its first pass.
  thread_ = std::thread([this] { Serve(); });
}

SpeechRecorder::~SpeechRecorder() {
  // Does nothing if the test has already called it. The pipe is closed only after the join,
  // because Serve polls it until it ends.
  Die();
  thread_.join();
  close(wake_[0]);
  close(wake_[1]);
  std::error_code error;
  std::filesystem::remove_all(dir_, error);
}

// Only the first call writes to the pipe. The sockets are closed by Serve on its own thread once
// the byte wakes its poll.
void SpeechRecorder::Die() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (dead_) return;
    dead_ = true;
  }
  const char byte = 0;
  (void)!write(wake_[1], &byte, 1);
}

std::vector<Heard> SpeechRecorder::HeardSoFar() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return heard_;
}

int SpeechRecorder::Connections() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

bool SpeechRecorder::WaitFor(const std::function<bool(const std::vector<Heard>&)>& done,
                             double timeoutSeconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    // The condition runs on a copy with the mutex released, so it doesn't hold up Serve. It is
    // tested before the clock, hence at least once even with a timeout of 0.
    if (done(HeardSoFar())) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void SpeechRecorder::Serve() {
  std::map<int, Client> clients;
  int nextMessage = 1;
  for (;;) {
    // Rebuilt on each pass: slot 0 is the wake pipe, slot 1 the listener, and clients start at
    // slot 2.
    std::vector<pollfd> watched = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& [fd, client] : clients) watched.push_back({fd, POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) break;  // Die
    if (watched[1].revents & POLLIN) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        // Creates the client's empty state, which puts its descriptor among those polled from the
        // next pass on.
        clients[fd];
        const std::lock_guard<std::mutex> lock(mutex_);
        ++connections_;
      }
    }
    for (std::size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      const int fd = watched[i].fd;
      Client& client = clients[fd];
      char chunk[4096];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      bool quit = n <= 0;
      if (n > 0) client.Input.append(chunk, static_cast<std::size_t>(n));
      // A read may end mid-line or bring several lines: "CANCEL SELF\r\nSPE" yields one request
      // and leaves "SPE" in Input for the next read.
      for (std::size_t end; !quit && (end = client.Input.find("\r\n")) != std::string::npos;) {
        std::string line = client.Input.substr(0, end);
        client.Input.erase(0, end + 2);
        if (client.ReceivingText) {
          if (line == ".") {
            client.ReceivingText = false;
            {
              const std::lock_guard<std::mutex> lock(mutex_);
              // Recorded before the 225 reply goes out, so a client that has its answer is already
              // in the list.
              heard_.push_back({"SPEAK", client.Text});
            }
            const std::string id = std::to_string(nextMessage++);
            Send(fd, "225-" + id + "\r\n225 OK MESSAGE QUEUED\r\n");
          } else {
            // The end mark was tested on the raw line, so a sent ".." becomes the text "." and
            // doesn't end the message.
            if (line.rfind("..", 0) == 0) line.erase(0, 1);
            client.Text += (client.Text.empty() ? "" : "\n") + line;
          }
          continue;
        }
        const std::string command = Upper(line.substr(0, line.find(' ')));
        const std::string rest =
            line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        Heard heard{command, rest};
        std::string reply;
        if (command == "SPEAK") {
          client.ReceivingText = true;
          client.Text.clear();
          reply = "230 OK RECEIVING DATA\r\n";
          heard.Command.clear();  // recorded with its text once it has all come
        } else if (command == "SET") {
          // "SET SELF LANGUAGE ru": the setting and its value, for this client.
          const std::size_t setting = rest.find(' ');
          // Drops the target word: "SELF LANGUAGE ru" is recorded as "LANGUAGE ru".
          heard.Text = setting == std::string::npos ? rest : rest.substr(setting + 1);
          const std::string name = Upper(heard.Text.substr(0, heard.Text.find(' ')));
          reply = name == "CLIENT_NAME" ? "208 OK CLIENT NAME SET\r\n"
                  : name == "LANGUAGE"  ? "201 OK LANGUAGE SET\r\n"
                  : name == "PRIORITY"  ? "202 OK PRIORITY SET\r\n"
                                        : "200 OK SET\r\n";
        } else if (command == "CANCEL") {
          reply = "213 OK CANCELED\r\n";
        } else if (command == "STOP") {
          reply = "210 OK STOPPED\r\n";
        } else if (command == "QUIT") {
          reply = "231 HAPPY HACKING\r\n";
          quit = true;
        } else {
          reply = "300 ERR UNKNOWN COMMAND\r\n";
        }
        if (!heard.Command.empty()) {
          const std::lock_guard<std::mutex> lock(mutex_);
          heard_.push_back(heard);
        }
        Send(fd, reply);
      }
      // Comes after the reply, so QUIT is answered before its connection closes. Erasing here is
      // fine for the loop, which walks watched and not the map.
      if (quit) {
        close(fd);
        clients.erase(fd);
      }
    }
  }
  for (const auto& [fd, client] : clients) close(fd);
  close(listener_);
  std::error_code error;
  std::filesystem::remove(socket_, error);
}

}  // namespace ballistics::desktop
