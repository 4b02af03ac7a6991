/* korvane-focus-window: a small X window that takes the input focus and keeps
 * it until it is ended, as the game's window does, so that the program's window
 * is the inactive one (window test, bench/idle_cpu.sh). Prints "focused" once it
 * holds the focus. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "focus_window: cannot open the display\n");
    return 1;
  }
  /* Beside the program's 1200 x 750 window, not over it. */
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 1400, 800, 100, 100, 0, 0, 0);
  XSelectInput(display, window, StructureNotifyMask | FocusChangeMask);
  XMapWindow(display, window);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != MapNotify);
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  do XNextEvent(display, &event);
  while (event.type != FocusIn);
  puts("focused");
  fflush(stdout);
  /* A window mapped later (the program's, on a slow start) may take the focus: take it back. */
  for (;;) {
    XNextEvent(display, &event);
    if (event.type == FocusOut) XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  }
}
