#pragma once
// The values content may give an enumeration that it writes as a number: every one from `first` to
// `last`. Declare it next to the enumeration, at global scope:
//
//   enum class DriveWheels { Rear = 0, Front = 1, All = 2 };
//   RB_ENUM_RANGE(rb::DriveWheels, rb::DriveWheels::Rear, rb::DriveWheels::All)
namespace rb {

template <class E>
struct EnumRange;

}  // namespace rb

#define RB_ENUM_RANGE(E, FIRST, LAST)          \
  template <>                                  \
  struct rb::EnumRange<E> {                    \
    static constexpr E first = FIRST;          \
    static constexpr E last = LAST;            \
  };
