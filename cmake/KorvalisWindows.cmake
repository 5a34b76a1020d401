# Windows-only additions to the targets defined above (static plugins of a static Qt).
