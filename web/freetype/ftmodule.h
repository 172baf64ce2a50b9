/*
 * The FreeType modules the web page links: TrueType outlines (Andika) and
 * the anti-aliasing rasteriser. The other drivers and hinters stay out of
 * the page (scripts/build-web-deps puts this file over FreeType's own list).
 */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )

/* EOF */
