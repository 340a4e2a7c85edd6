// A window in which every call to operator new is counted. Linking allocation_window.cpp into a
// test program replaces the program's operator new and delete with counting ones.
#pragma once

// Counts the allocations made between its construction and count(). One window at a time.
class AllocationWindow {
 public:
  AllocationWindow();
  ~AllocationWindow();
  long count() const;
};
