#pragma once
#include <QString>

#include "platform/help_host.h"

class QWidget;

// The help viewer over our HTML help in `folder`: contents "index.html", help on help
// "hilfe.html", and keyword topics found by the pages' <meta name="keywords"> lists. One window
// that stays open beside the game and comes to the front when asked again.
HelpHost qtHelpHost(const QString& folder);

// The viewer's window once it has been opened (tests look into it), else null.
QWidget* qtHelpWindow();
