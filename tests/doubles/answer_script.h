// The answers a scripted dialog double gives, in turn: each one an answer or a cancel. A
// dialog shown with no answer left calls onUnscripted with its request and counts as
// cancelled.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace forms {

template <class Request, class Answer>
class AnswerScript {
 public:
  void cancel() { answers_.push_back(std::nullopt); }
  std::size_t unusedAnswers() const { return answers_.size(); }

  std::function<void(const Request &)> onUnscripted;

 protected:
  void add(Answer answer) { answers_.push_back(std::move(answer)); }
  std::optional<Answer> next(const Request &request) {
    if (answers_.empty()) {
      if (onUnscripted) onUnscripted(request);
      return std::nullopt;
    }
    std::optional<Answer> a = std::move(answers_.front());
    answers_.pop_front();
    return a;
  }

 private:
  std::deque<std::optional<Answer>> answers_;
};

}  // namespace forms
