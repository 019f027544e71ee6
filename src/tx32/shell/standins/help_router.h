#pragma once
// Stand-in for the help router until the widgets library lands.

#include <functional>

namespace tx {

void OpenHelpTopic(int context);
void SetHelpTopicHandler(std::function<void(int)> handler);

}  // namespace tx
