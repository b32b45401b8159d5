// Message boxes. Every message of the system goes through one sink, which
// never blocks: the command line prints to stderr and answers with the
// default button; tests record the messages and answer from a script.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Button and icon flags and answers, with the values the callers were written against.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

namespace grum::msg {

struct Message {
  std::string caption;
  std::string text;
  unsigned type = MB_OK;  // buttons | icon | default button
};

// Where the input a message is about lies: the page, the table on it, the
// row (counted from 1 as the person counts them, 0 none) and the column's
// heading. Empty parts are unknown.
struct Place {
  std::string page;
  std::string table;
  int row = 0;
  std::string column;
  bool Empty() const { return page.empty() && table.empty() && row <= 0 && column.empty(); }
};

// A message of a list, with the place it was given at.
struct Listed {
  Message message;
  Place place;
};

// "Seite …, Tabelle …, Zeile …, Spalte …" of the known parts ("" when none).
std::string DescribePlace(const Place& place);

// The buttons a type offers, in order, and the one that is the default.
std::vector<int> ButtonsOf(unsigned type);
int DefaultAnswer(unsigned type);

class Sink {
 public:
  virtual ~Sink() = default;
  virtual int Show(const Message& m) = 0;
  // Several messages that only inform, shown together (one window with a
  // list, one line each with its place). By default one after the other.
  virtual void ShowList(const std::string& title, const std::vector<Listed>& messages);
};

// Prints "caption: text" to stderr and answers with the default button; a
// list prints its title, then one line per message with its place.
class StderrSink : public Sink {
 public:
  int Show(const Message& m) override;
  void ShowList(const std::string& title, const std::vector<Listed>& messages) override;
};

// Shows nothing and answers with the default button (fuzzing, benchmarks).
class QuietSink : public Sink {
 public:
  int Show(const Message& m) override { return DefaultAnswer(m.type); }
};

// Records every message; answers from a queue of scripted answers, then with
// the default button. A list is recorded message by message, and as a list
// (Lists()). Thread-safe.
class RecordingSink : public Sink {
 public:
  struct List {
    std::string title;
    std::vector<Listed> messages;
  };
  int Show(const Message& m) override;
  void ShowList(const std::string& title, const std::vector<Listed>& messages) override;
  std::vector<List> Lists() const;
  void Script(int answer);
  std::vector<Message> Messages() const;
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  mutable std::mutex mu_;
  std::vector<Message> messages_;
  std::vector<List> lists_;
  std::deque<int> answers_;
};

// The process-wide sink (a StderrSink until one is installed).
Sink& CurrentSink();
// Installs `sink` (not owned) and returns the previous one; nullptr restores the default.
Sink* SetSink(Sink* sink);

// Installs a sink for the lifetime of the object.
class ScopedSink {
 public:
  explicit ScopedSink(Sink* sink) : prev_(SetSink(sink)) {}
  ~ScopedSink() { SetSink(prev_); }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

 private:
  Sink* prev_;
};

// The place of the input being read, checked or pasted on this thread; a
// message given meanwhile carries it into a collected list. Nested places
// fill in what the outer one left open (a row inside a table's place).
class ScopedPlace {
 public:
  explicit ScopedPlace(Place place);
  ~ScopedPlace();
  ScopedPlace(const ScopedPlace&) = delete;
  ScopedPlace& operator=(const ScopedPlace&) = delete;

 private:
  Place prev_;
};
// The place set on this thread now (empty when none).
const Place& CurrentPlace();

// While it lives, messages that only inform (a single OK button, whose
// answer is known) are collected instead of shown, each with the place of
// the moment; at its end they are shown together: one alone as it is,
// several as one list (`title` over it). A message that asks a question
// passes at once, with the collected ones shown first, so the order holds.
// Inside another collector it adds to the outer one, which shows them all.
class CollectMessages {
 public:
  explicit CollectMessages(std::string title);
  ~CollectMessages();
  CollectMessages(const CollectMessages&) = delete;
  CollectMessages& operator=(const CollectMessages&) = delete;

 private:
  class Collector;
  std::unique_ptr<Collector> collector_;  // null inside an outer collector
  Sink* prev_ = nullptr;
};

}  // namespace grum::msg

// The call the rest of the system uses; returns the answer (IDOK, IDYES, ...).
int MessageBox(const std::string& text, const std::string& caption = "", unsigned type = MB_OK);
inline int AfxMessageBox(const std::string& text, unsigned type = MB_OK) { return MessageBox(text, "", type); }
