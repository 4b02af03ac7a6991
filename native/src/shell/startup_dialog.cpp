#include "shell/startup_dialog.hpp"

#include <gtk/gtk.h>

#include <string>

namespace korvane::shell {

void show_startup_error(std::string_view title, std::string_view message, bool have_display) {
  if (!have_display || title.find('\0') != std::string_view::npos || message.find('\0') != std::string_view::npos)
    return;
  // GTK needs UTF-8; anything else is shown with replacement characters.
  gchar* t_valid = g_utf8_make_valid(title.data(), static_cast<gssize>(title.size()));
  gchar* m_valid = g_utf8_make_valid(message.data(), static_cast<gssize>(message.size()));
  std::string t(t_valid), m(m_valid);
  g_free(t_valid);
  g_free(m_valid);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                             m.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), t.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace korvane::shell
