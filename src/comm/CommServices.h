#pragma once

// What the shell asks of the communication subsystem that has no home of its own yet: the help request.

void SendHelpRequestPacket();
