// Running out of memory ends the program the DOS way, "Runtime error 203 at obtaining
// memory." and exit code 203, whatever asked for it, instead of an exception that could strike
// again while the stack unwinds.
#pragma once

namespace velra {

// The message, with its line end, as written to standard error.
inline constexpr const char out_of_memory_message[] = "Runtime error 203 at obtaining memory.\n";

// From now on a failed allocation calls give_back (which must allocate nothing: the front end
// puts its display back), writes the message and ends the process with 203. Allocations that
// ask not to throw still fail softly when made under KeepAllocationFailuresSoft.
void stop_on_out_of_memory(void (*give_back)() noexcept);

// While it lives, a failed nothrow allocation returns null to its caller, which reports the
// failure with its own place (the line slots do).
class KeepAllocationFailuresSoft {
 public:
  KeepAllocationFailuresSoft();
  ~KeepAllocationFailuresSoft();
  KeepAllocationFailuresSoft(const KeepAllocationFailuresSoft&) = delete;
  KeepAllocationFailuresSoft& operator=(const KeepAllocationFailuresSoft&) = delete;

 private:
  void (*previous_)();
};

}  // namespace velra
