// Keeps the library non-empty until real sources arrive.
