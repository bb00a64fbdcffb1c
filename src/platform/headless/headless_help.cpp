/*
 * Replaces three helpHost functions with ones that append to headlessHelp.calls; a null keyword is
 * recorded as an empty one.
 */
#include "platform/headless/headless_help.h"

#include "platform/help_host.h"

HeadlessHelp headlessHelp;

void useHeadlessHelp() {
    headlessHelp = {};
    helpHost.contents = [] { headlessHelp.calls.emplace_back("contents"); };
    helpHost.helpOnHelp = [] { headlessHelp.calls.emplace_back("helpOnHelp"); };
    helpHost.keyword = [](const char* keyword) {
        headlessHelp.calls.push_back(std::string("keyword:") + (keyword ? keyword : ""));
    };
}
