/*
 * Compile-time strings with no state, read straight from the type; the back action and the rating
 * prompt pass some of them to PopUp::Open, where a label that is not empty makes its button
 * appear.
 */
#pragma once
// The texts of the dialog and of sharing, shown exactly as written.
struct Messages {
  static constexpr const char* are_you_sure_you_want_to_exit = "ARE YOU SURE YOU WANT TO EXIT??";
  static constexpr const char* yes = "YES";
  static constexpr const char* no = "NO";
  static constexpr const char* ok = "OK";
  static constexpr const char* accept = "ACCEPT";
  static constexpr const char* share_anyway = "SHARE ANYWAY";
  static constexpr const char* need_write_permission = "TO SHARE SCREENSHOT WE NEED READ AND WRITE PERMISSION!";
  static constexpr const char* there_was_a_problem_connecting_to_network =
      "THERE WAS A PROBLEM CONNECTING TO NETWORK!";
  static constexpr const char* share_message = "Hey!! Download this awesome game now!! #VantrelGame";
  static constexpr const char* game_hash_tag = "#VantrelGame";
};
