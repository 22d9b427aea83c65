#pragma once
// The main window's services of the cart store: reading its settings at start-up (with the number
// of cart players) and connecting its parts.

// Fills MainWindow::Services().LoadWendralSettings and ConnectWendralParts.
void InstallCartStoreServices();
