// A drawing a device owes its window. Whoever changes what a view shows
// calls Owe with the drawing; without a deferrer it is made at once, as it
// always was. A window installs a deferrer (its toolkit's single-shot timer,
// restarted by every Owe), so a burst of changes (typing into a grid) costs
// one drawing when it pauses; whatever needs the drawing now (a paint, a
// pick, a caller or a test) calls Settle first. The device itself settles
// before it answers the mouse.
#pragma once

#include <functional>
#include <utility>

namespace grum::kurvex {

class OwedDrawing {
 public:
  // `restart` is called on every Owe while set; null draws at once again.
  void SetDeferrer(std::function<void()> restart) { deferrer_ = std::move(restart); }
  bool Defers() const { return static_cast<bool>(deferrer_); }

  // Replaces what is owed by `draw` (the newest drawing covers the older).
  void Owe(std::function<void()> draw) {
    if (!deferrer_) {
      draw_ = nullptr;
      if (draw) draw();
      return;
    }
    draw_ = std::move(draw);
    deferrer_();
  }
  bool Owes() const { return static_cast<bool>(draw_); }
  // Makes the owed drawing; true when there was one.
  bool Settle() {
    if (!draw_) return false;
    // Taken out first: the drawing may owe anew.
    std::function<void()> draw = std::move(draw_);
    draw_ = nullptr;
    draw();
    return true;
  }
  // Drops what is owed (its data goes away).
  void Forget() { draw_ = nullptr; }

 private:
  std::function<void()> deferrer_;
  std::function<void()> draw_;
};

}  // namespace grum::kurvex
