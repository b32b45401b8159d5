#include "platform/msg/msg.h"

#include <atomic>
#include <cstdio>

namespace grum::msg {

std::vector<int> ButtonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultAnswer(unsigned type) {
  const auto buttons = ButtonsOf(type);
  const std::size_t idx = (type & MB_DEFMASK) >> 8;
  return idx < buttons.size() ? buttons[idx] : buttons.front();
}

int StderrSink::Show(const Message& m) {
  const char* kind = "";
  switch (m.type & MB_ICONMASK) {
    case MB_ICONERROR: kind = "Fehler: "; break;
    case MB_ICONWARNING: kind = "Warnung: "; break;
    default: break;
  }
  if (m.caption.empty())
    std::fprintf(stderr, "%s%s\n", kind, m.text.c_str());
  else
    std::fprintf(stderr, "%s%s: %s\n", kind, m.caption.c_str(), m.text.c_str());
  return DefaultAnswer(m.type);
}

std::string DescribePlace(const Place& place) {
  std::string out;
  const auto add = [&](const std::string& part) {
    if (!out.empty()) out += ", ";
    out += part;
  };
  if (!place.page.empty()) add("Seite \"" + place.page + "\"");
  if (!place.table.empty()) add("Tabelle \"" + place.table + "\"");
  if (place.row > 0) add("Zeile " + std::to_string(place.row));
  if (!place.column.empty()) add("Spalte \"" + place.column + "\"");
  return out;
}

void Sink::ShowList(const std::string& /*title*/, const std::vector<Listed>& messages) {
  for (const Listed& l : messages) Show(l.message);
}

void StderrSink::ShowList(const std::string& title, const std::vector<Listed>& messages) {
  if (!title.empty()) std::fprintf(stderr, "%s\n", title.c_str());
  for (const Listed& l : messages) {
    const std::string where = DescribePlace(l.place);
    std::fprintf(stderr, "  %s%s%s\n", where.c_str(), where.empty() ? "" : ": ", l.message.text.c_str());
  }
}

void RecordingSink::ShowList(const std::string& title, const std::vector<Listed>& messages) {
  {
    std::lock_guard lock(mu_);
    lists_.push_back({title, messages});
  }
  Sink::ShowList(title, messages);
}

std::vector<RecordingSink::List> RecordingSink::Lists() const {
  std::lock_guard lock(mu_);
  return lists_;
}

int RecordingSink::Show(const Message& m) {
  std::lock_guard lock(mu_);
  messages_.push_back(m);
  if (!answers_.empty()) {
    int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  return DefaultAnswer(m.type);
}

void RecordingSink::Script(int answer) {
  std::lock_guard lock(mu_);
  answers_.push_back(answer);
}

std::vector<Message> RecordingSink::Messages() const {
  std::lock_guard lock(mu_);
  return messages_;
}

std::vector<std::string> RecordingSink::Texts() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  out.reserve(messages_.size());
  for (const auto& m : messages_) out.push_back(m.text);
  return out;
}

void RecordingSink::Clear() {
  std::lock_guard lock(mu_);
  messages_.clear();
  lists_.clear();
  answers_.clear();
}

namespace {
StderrSink& DefaultSink() {
  static StderrSink sink;
  return sink;
}
std::atomic<Sink*> g_sink{nullptr};
}  // namespace

Sink& CurrentSink() {
  Sink* s = g_sink.load();
  return s ? *s : DefaultSink();
}

Sink* SetSink(Sink* sink) { return g_sink.exchange(sink); }

namespace {
thread_local Place t_place;
}  // namespace

ScopedPlace::ScopedPlace(Place place) : prev_(t_place) {
  if (!place.page.empty()) t_place.page = std::move(place.page);
  if (!place.table.empty()) t_place.table = std::move(place.table);
  if (place.row > 0) t_place.row = place.row;
  if (!place.column.empty()) t_place.column = std::move(place.column);
}

ScopedPlace::~ScopedPlace() { t_place = std::move(prev_); }

const Place& CurrentPlace() { return t_place; }

class CollectMessages::Collector : public Sink {
 public:
  Collector(std::string title, Sink& next) : title_(std::move(title)), next_(next) {}

  int Show(const Message& m) override {
    if (ButtonsOf(m.type).size() == 1) {
      std::lock_guard lock(mu_);
      held_.push_back({m, CurrentPlace()});
      return DefaultAnswer(m.type);
    }
    // A question is answered now; what was said before it comes first.
    Flush();
    return next_.Show(m);
  }

  void ShowList(const std::string& /*title*/, const std::vector<Listed>& messages) override {
    std::lock_guard lock(mu_);
    held_.insert(held_.end(), messages.begin(), messages.end());
  }

  void Flush() {
    std::vector<Listed> held;
    {
      std::lock_guard lock(mu_);
      held.swap(held_);
    }
    if (held.size() == 1) next_.Show(held.front().message);
    else if (held.size() > 1) next_.ShowList(title_, held);
  }

 private:
  std::string title_;
  Sink& next_;
  std::mutex mu_;
  std::vector<Listed> held_;
};

CollectMessages::CollectMessages(std::string title) {
  if (dynamic_cast<Collector*>(&CurrentSink()) != nullptr) return;
  collector_ = std::make_unique<Collector>(std::move(title), CurrentSink());
  prev_ = SetSink(collector_.get());
}

CollectMessages::~CollectMessages() {
  if (!collector_) return;
  SetSink(prev_);
  collector_->Flush();
}

}  // namespace grum::msg

int MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  return grum::msg::CurrentSink().Show({caption, text, type});
}
