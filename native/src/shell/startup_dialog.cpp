/*
 * Shows the blocking error box for a failed start-up. The texts are repaired to valid UTF-8 and
 * copied, the dialog is built from them, and a nested main loop runs until the user answers. It
 * returns without a box when there is no display or a text holds a NUL, which would cut a C string
 * short.
 */
#include "shell/startup_dialog.hpp"

#include <gtk/gtk.h>

#include <string>
#ifdef KORVANE_TEST_BUILD
#include <cstdlib>
#include <fstream>
#endif

namespace korvane::shell {

void show_startup_error(std::string_view title, std::string_view message, bool have_display) {
  if (!have_display || title.find('\0') != std::string_view::npos || message.find('\0') != std::string_view::npos)
    return;
  // GTK needs UTF-8; anything else is shown with replacement characters.
  gchar* t_valid = g_utf8_make_valid(title.data(), static_cast<gssize>(title.size()));
  // The length is passed because a string_view need not end in a NUL.
  gchar* m_valid = g_utf8_make_valid(message.data(), static_cast<gssize>(message.size()));
  std::string t(t_valid), m(m_valid);
  g_free(t_valid);
  g_free(m_valid);
  // The message goes through "%s", so a percent sign in it, as in "50%d", is shown as text and not
  // read as a format.
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", m.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), t.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
#ifdef KORVANE_TEST_BUILD
  // The test build reports the box and dismisses it once it is on screen.
  if (const char* out = std::getenv("KORVANE_TEST_DIALOG_OUT")) {
    std::ofstream(out) << gtk_window_get_title(GTK_WINDOW(dialog)) << "\n" << m;
    // Connected before gtk_dialog_run, whose loop is what maps the box and then ends on this
    // response.
    g_signal_connect(dialog, "map-event", G_CALLBACK(+[](GtkWidget* d, GdkEvent*, gpointer) -> gboolean {
                       gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
                       return FALSE;
                     }),
                     nullptr);
  }
#endif
  gtk_dialog_run(GTK_DIALOG(dialog));
  // gtk_dialog_run leaves the dialog in existence after the answer.
  gtk_widget_destroy(dialog);
}

}  // namespace korvane::shell
