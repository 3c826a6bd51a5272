// velra on the terminal: the terminal front end runs the program and gives the terminal back.
#include "app/program.h"
#include "platform/terminal/terminal_session.h"

int main() {
  return velra::run_with_terminal([](velra::FrontEnd& front_end) {
    velra::Program program(front_end);
    velra::run_program(program);
  });
}
